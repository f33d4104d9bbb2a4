#!/usr/bin/env bash
# Publishes a bundle and an application release with korvi-publish and checks them with the
# tools a client-side reader would trust: minisign, tar and a JSON parser.
set -euo pipefail
publish=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p dist/assets && echo '<!doctype html>' >dist/index.html && echo 'run()' >dist/assets/app.js
pub_b64=$("$publish" keygen --out keys)
[[ ${#pub_b64} -eq 152 ]] || fail "public key base64 is ${#pub_b64} characters"
[[ $(base64 -d <<<"$pub_b64") == "$(cat keys/korvi.pub)" ]] || fail "printed key differs from korvi.pub"
[[ $(stat -c %a keys/korvi.key) == 600 ]] || fail "secret key is readable by others"
"$publish" keygen --out keys 2>/dev/null && fail "keygen replaced an existing key"

fp=0123456789abcdef
"$publish" bundle --dist dist --version 0.13.0 --key keys/korvi.key --out rel --fingerprint $fp \
  --base-url https://releases.example/desktop/ >/dev/null
feed=rel/ota/$fp/latest.json
archive=rel/ota/$fp/korvi-0.13.0.tar.gz
python3 - "$feed" <<'PY'
import base64, json, sys
feed = json.load(open(sys.argv[1]))
assert list(feed) == ["version", "url", "signature"], feed
assert feed["version"] == "0.13.0"
assert feed["url"] == "https://releases.example/desktop/ota/0123456789abcdef/korvi-0.13.0.tar.gz", feed["url"]
open("bundle.minisig", "wb").write(base64.b64decode(feed["signature"], validate=True))
PY
minisign -Vq -p keys/korvi.pub -m "$archive" -x bundle.minisig || fail "minisign refused the bundle"
minisign -V -p keys/korvi.pub -m "$archive" | grep -qP '^Trusted comment: timestamp:\d+\tversion:0\.13\.0$' ||
  fail "trusted comment lacks the version"
[[ $(tar -tzf "$archive" | sort | tr '\n' ' ') == "assets/ assets/app.js index.html " ]] ||
  fail "unexpected archive entries: $(tar -tzf "$archive")"

printf 'program bytes' >korvi
"$publish" app --binary korvi --version 0.13.0 --key keys/korvi.key --out rel \
  --base-url https://releases.example/desktop --notes 'Faster start' >/dev/null
python3 - rel/latest.json <<'PY'
import base64, json, sys
feed = json.load(open(sys.argv[1]))
assert feed["version"] == "0.13.0" and feed["notes"] == "Faster start", feed
assert feed["pub_date"].endswith("Z"), feed["pub_date"]
entry = feed["platforms"]["linux-x86_64"]
assert entry["url"] == "https://releases.example/desktop/korvi-0.13.0-linux-x86_64", entry["url"]
open("app.minisig", "wb").write(base64.b64decode(entry["signature"], validate=True))
PY
minisign -Vq -p keys/korvi.pub -m rel/korvi-0.13.0-linux-x86_64 -x app.minisig ||
  fail "minisign refused the application"
[[ -x rel/korvi-0.13.0-linux-x86_64 ]] || fail "the published program is not executable"

"$publish" bundle --dist dist --version 0.13 --key keys/korvi.key --out rel --fingerprint $fp \
  --base-url https://x 2>/dev/null && fail "accepted a version that is not semantic"
"$publish" bundle --dist dist --version 0.13.0 --key keys/korvi.key --out rel --fingerprint ../x \
  --base-url https://x 2>/dev/null && fail "accepted a fingerprint that is a path"
echo "korvi-publish: all checks passed"
