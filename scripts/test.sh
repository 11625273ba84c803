#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs every test against a
# throwaway PostgreSQL server that exists only for this run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# The throwaway server: one cluster, no durability (it dies with the run).
exec pg_virtualenv -t -o fsync=off -o synchronous_commit=off -o full_page_writes=off \
  -o max_connections=300 \
  ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" "$@"
