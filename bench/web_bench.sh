#!/usr/bin/env bash
# The browser benchmark (bench/web_bench.mjs), after the same preparation
# as the browser tests. Prints a table; never fails on a figure.
set -uo pipefail
cd "$(dirname "$0")/.."
. tests/web/prepare.sh
web_prepare || { echo "web bench: not run (see above)"; exit 0; }
node bench/web_bench.mjs "$@"
exit 0
