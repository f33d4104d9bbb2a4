#!/usr/bin/env bash
# Opening and editing a 1 MB page: time to the first drawing and cost per keystroke of the line
# editor in Debian's Chromium, against a plain text box holding the same text. Needs the
# interface's packages (`npm ci` in web/). Arguments go to the script: --lines=N --keys=N --runs=N
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec node "$here/page-editor.mjs" "$@"
