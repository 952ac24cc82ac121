#!/usr/bin/env bash
# The browser tests under node's test runner. ./run test installs their
# tools and builds the games, the native tools and the site first.
# The last line of output is "web: N passed, M failed"; the status is
# non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/../.."

# The files and the cases in each (lib/pace.mjs) run side by side: they
# mostly wait on the games' own pauses, so a few share a core well. A file's
# cases together may take minutes on two cores; a case that hangs is ended
# by its own waits' deadlines long before the file's limit.
# nproc counts the CPUs this process may run on (its affinity, as taskset
# sets it), as lib/pace.mjs does through node, so a machine given two cores
# runs at the pace of two.
cores=$(nproc 2>/dev/null || echo 2)
files=$(( cores >= 8 ? 4 : 2 ))
exec node --test --test-concurrency="$files" --test-timeout=1200000 \
    --test-reporter=./tests/web/lib/reporter.mjs --test-reporter-destination=stdout \
    tests/web/*.test.mjs
