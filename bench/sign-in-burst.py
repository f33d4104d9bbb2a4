#!/usr/bin/env python3
"""Fires bursts of concurrent wrong-password sign-ins at a running service and measures how long
GET /api/v1/me takes for a signed-in person meanwhile.

Usage: sign-in-burst.py BASE_URL TOKEN [burst] [rounds]
Each round sends `burst` sign-ins at once (a different account each, so no single account's
back-off hides the cost) and, while they are answered, starts a read of /me every 25 ms, each on
its own connection, so the latencies sample the whole burst evenly, stalls included.
Prints the /me latencies (p50, p99, max) during the bursts, how the sign-ins were answered, and
how long each burst took to be answered in full.
"""
import http.client
import json
import statistics
import sys
import threading
import time
from urllib.parse import urlparse


def request(host, port, method, path, body=None, token=None):
    conn = http.client.HTTPConnection(host, port, timeout=120)
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = f"Bearer {token}"
    conn.request(method, path, body=json.dumps(body) if body is not None else None, headers=headers)
    answer = conn.getresponse()
    answer.read()
    conn.close()
    return answer.status


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    base, token = sys.argv[1], sys.argv[2]
    burst = int(sys.argv[3]) if len(sys.argv) > 3 else 16
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    url = urlparse(base)
    host, port = url.hostname, url.port
    statuses = {}
    me_ms = []
    burst_s = []
    lock = threading.Lock()
    for r in range(rounds):
        done = threading.Event()

        def sign_in(i):
            status = request(host, port, "POST", "/api/v1/auth/login",
                             {"email": f"nobody-{r}-{i}@example.com", "password": "wrong password 1"})
            with lock:
                statuses[status] = statuses.get(status, 0) + 1

        def read_me_once():
            started = time.perf_counter()
            status = request(host, port, "GET", "/api/v1/me", token=token)
            took = (time.perf_counter() - started) * 1000
            with lock:
                me_ms.append(took)
            if status != 200:
                print(f"GET /api/v1/me answered {status}", file=sys.stderr)

        def read_me():
            readers = []
            while not done.is_set():
                readers.append(threading.Thread(target=read_me_once))
                readers[-1].start()
                time.sleep(0.025)
            for t in readers:
                t.join()

        reader = threading.Thread(target=read_me)
        senders = [threading.Thread(target=sign_in, args=(i,)) for i in range(burst)]
        started = time.perf_counter()
        reader.start()
        for s in senders:
            s.start()
        for s in senders:
            s.join()
        burst_s.append(time.perf_counter() - started)
        done.set()
        reader.join()
        time.sleep(0.5)
    print(f"{rounds} bursts of {burst} concurrent wrong-password sign-ins")
    print(f"GET /api/v1/me during the bursts: {len(me_ms)} requests, "
          f"p50 {statistics.median(me_ms):.1f} ms, p99 {percentile(me_ms, 99):.1f} ms, "
          f"max {max(me_ms):.1f} ms, over 100 ms: {sum(1 for m in me_ms if m > 100)}")
    print("sign-in answers: " + ", ".join(f"{n} x {s}" for s, n in sorted(statuses.items())))
    print("burst answered in full after: " + ", ".join(f"{s:.2f} s" for s in burst_s))


if __name__ == "__main__":
    main()
