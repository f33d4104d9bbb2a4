#!/usr/bin/env bash
# Benchmark: a tools/call round trip to the npm "everything" app server's echo tool, through the
# service's own MCP client and through the official TypeScript SDK client, CALLS calls each, one
# after another in one run. Prints p50, p95 and mean for both.
# Usage: bench/mcp-tools-call.sh [calls]   (default 1000; needs scripts/install-deps.sh's servers)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
calls="${1:-1000}"
servers="$repo/tools/mcp-servers/node_modules"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

c++ -std=c++20 -O2 -I"$repo/service/src" -I"$repo/common/include" \
  "$repo/bench/mcp-tools-call.cpp" "$repo/service/src/apps/mcp_client.cpp" \
  "$repo/service/src/apps/json_rpc.cpp" "$repo/service/src/apps/stdio_process.cpp" \
  "$repo/common/src/errno_error.cpp" -o "$work/mcp-tools-call"

echo "tools/call echo on mcp-server-everything over stdio, $calls calls each, $(nproc) cores"
"$work/mcp-tools-call" "$servers/.bin/mcp-server-everything" "$calls"
node "$repo/bench/mcp-tools-call.mjs" "$servers/@modelcontextprotocol/sdk" \
  "$servers/.bin/mcp-server-everything" "$calls"
