#!/usr/bin/env bash
# The browser tests under node's test runner. ./run test installs their
# tools and builds the games, the native tools and the site first.
# The last line of output is "web: N passed, M failed"; the status is
# non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/../.."

# The files and the cases in each run side by side: they mostly wait on
# the games' own pauses, so they share two cores well.
exec node --test --test-concurrency=4 --test-timeout=150000 \
    --test-reporter=./tests/web/lib/reporter.mjs --test-reporter-destination=stdout \
    tests/web/*.test.mjs
