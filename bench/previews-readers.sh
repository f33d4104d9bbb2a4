#!/bin/sh
# Our CSV and Excel readers against papaparse and SheetJS (the interface's benchmark-only
# development dependencies) on the same generated files at the caps, and the first page of a
# 50-page PDF drawn by PDF.js in Chromium. Needs `npm install` in web/ and Debian's chromium.
set -e
cd "$(dirname "$0")/previews"
exec node run.mjs "$@"
