#!/usr/bin/env bash
# Makes the update signing key pair in keys/ unless one is already there, and prints the public
# key as the base64 text the build compiles in (KORVI_UPDATER_PUBKEY). keys/ is git-ignored:
# the secret key never goes into the repository; back it up somewhere safe instead, because
# builds that trust its public key can only be updated with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keys="$root/keys"

mkdir -p "$keys"
chmod 700 "$keys"
if [[ ! -f "$keys/korvi.key" ]]; then
  # No password, so releases can be signed unattended; the folder's mode guards the key.
  (umask 077 && minisign -G -W -p "$keys/korvi.pub" -s "$keys/korvi.key" >/dev/null)
elif [[ ! -f "$keys/korvi.pub" ]]; then
  echo "keys/korvi.key exists without keys/korvi.pub; restore the public key file" >&2
  exit 1
fi
base64 -w0 "$keys/korvi.pub" >"$keys/korvi.pub.b64"
cat "$keys/korvi.pub.b64"
echo
