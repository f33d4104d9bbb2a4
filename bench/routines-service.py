#!/usr/bin/env python3
"""Seeds routines straight into a stopped service's SQLite file and reads back how their runs went.

`seed DB ROUTINES ZONES DUE_MS DUE_COUNT` adds ROUTINES daily routines to the demo workspace, spread
over ZONES of the system's time zones, each with its real next run. DUE_COUNT of them are set to
run at DUE_MS (a whole minute): their time of day is that minute in their own zone. The others are
kept clear of the next half hour, so nothing else falls due while the benchmark watches.

`lateness DB DUE_MS` prints how many of the runs due at DUE_MS have started and finished, and the
lateness (due time to run started) p50, p99 and worst in milliseconds, beside the time to store
each run as queued.
"""

import datetime as dt
import json
import random
import sqlite3
import sys
import uuid
import zoneinfo

HALF_HOUR_MS = 30 * 60 * 1000


def next_daily_ms(zone, minute_of_day, now_ms):
    """The next time a daily routine at `minute_of_day` in `zone` runs after `now_ms`."""
    now = dt.datetime.fromtimestamp(now_ms / 1000, zone)
    day = now.date()
    for _ in range(3):
        local = dt.datetime(day.year, day.month, day.day, minute_of_day // 60, minute_of_day % 60,
                            tzinfo=zone)
        at = int(local.timestamp() * 1000)
        if at > now_ms:
            return at
        day += dt.timedelta(days=1)
    raise RuntimeError("no next run")


def seed(path, count, zone_count, due_ms, due_count):
    names = sorted(z for z in zoneinfo.available_timezones()
                   if "/" in z and not z.startswith(("Etc/", "SystemV/", "posix/", "right/")))
    step = max(1, len(names) // zone_count)
    zones = [zoneinfo.ZoneInfo(n) for n in names[::step][:zone_count]]
    db = sqlite3.connect(path)
    org, agent = db.execute(
        "SELECT o.id, a.id FROM organizations o JOIN agents a ON a.org_id = o.id "
        "WHERE o.type = 'TEAM' ORDER BY a.created_at LIMIT 1").fetchone()
    owner = db.execute("SELECT user_id FROM members WHERE org_id = ? AND role = 'OWNER'",
                       (org,)).fetchone()[0]
    now_ms = int(dt.datetime.now(dt.timezone.utc).timestamp() * 1000)
    rng = random.Random(7)
    rows = []
    for i in range(count):
        zone = zones[i % len(zones)]
        if i < due_count:
            local = dt.datetime.fromtimestamp(due_ms / 1000, zone)
            minute = local.hour * 60 + local.minute
            at = due_ms
        else:
            minute = rng.randrange(24 * 60)
            at = next_daily_ms(zone, minute, now_ms)
            if at < now_ms + HALF_HOUR_MS:
                minute = (minute + 60) % (24 * 60)
                at = next_daily_ms(zone, minute, now_ms + HALF_HOUR_MS)
        schedule = json.dumps({"frequency": "daily", "time": f"{minute // 60:02}:{minute % 60:02}"})
        rows.append((uuid.uuid4().hex, org, agent, f"Routine {i}", "Say how the day looks.",
                     schedule, zone.key, 0, 1, at, owner, now_ms, now_ms, owner))
    with db:
        db.executemany(
            "INSERT INTO routines (id, org_id, agent_id, name, instructions, schedule, timezone, "
            "notify_when_done, enabled, next_run_at, created_by, created_at, updated_at, owner_id) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", rows)
    db.close()
    print(f"seeded {count} routines over {len(zones)} time zones, {due_count} due at "
          f"{dt.datetime.fromtimestamp(due_ms / 1000, dt.timezone.utc):%H:%M:%S}Z")


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p / 100 * len(ordered)))]


def lateness(path, due_ms):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    rows = db.execute(
        "SELECT status, created_at, started_at FROM routine_runs WHERE trigger = 'schedule' "
        "AND created_at >= ?", (due_ms,)).fetchall()
    stored = [c - due_ms for _, c, _ in rows]
    started = [s - due_ms for _, _, s in rows if s is not None]
    statuses = {}
    for status, _, _ in rows:
        statuses[status] = statuses.get(status, 0) + 1
    print(f"runs: {len(rows)} {json.dumps(statuses, sort_keys=True)}")
    if stored:
        print(f"run stored (due -> queued): p50 {percentile(stored, 50)} ms, "
              f"p99 {percentile(stored, 99)} ms")
    if started:
        print(f"lateness (due -> started): p50 {percentile(started, 50)} ms, "
              f"p99 {percentile(started, 99)} ms, worst {max(started)} ms")
    db.close()


if __name__ == "__main__":
    if sys.argv[1] == "seed":
        seed(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]))
    else:
        lateness(sys.argv[2], int(sys.argv[3]))
