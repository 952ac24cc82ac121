#!/usr/bin/env bash
# The browser tests: installs what they need (judged by command), builds
# the terminal games, the native tools and the site, and runs the tests
# under node's test runner. The last line of output is always
# "web: N passed, M failed"; the status is non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/../.."

summary_fail() {
    echo "$1" >&2
    echo "web: 0 passed, 1 failed"
    exit 1
}

install_packages() {
    [ $# -eq 0 ] && return 0
    echo "Installing $*" >&2
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2 &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >&2
}

missing=()
command -v emcc >/dev/null || missing+=(emscripten)
command -v node >/dev/null || missing+=(nodejs)
# A node that brings its own npm cannot take Debian's npm beside it.
command -v npm >/dev/null || missing+=(npm)
command -v chromium >/dev/null || [ -n "${CHROMIUM:-}" ] || missing+=(chromium)
install_packages "${missing[@]}" || summary_fail "cannot install ${missing[*]}"

# playwright-core as the lock file pins it; it never downloads a browser.
lock=tests/web/package-lock.json
stamp=tests/web/node_modules/.package-lock.json
if [ ! -f "$stamp" ] || [ "$lock" -nt "$stamp" ]; then
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >&2) ||
        summary_fail "npm ci failed in tests/web"
fi

# build PRESET DIR [cmake --build arguments...]
build() {
    local preset=$1 dir=$2; shift 2
    if [ ! -f "$dir/build.ninja" ]; then
        cmake --preset "$preset" >&2 || return 1
    fi
    cmake --build --preset "$preset" "$@" >&2
}
build default build/default --target voyzen cardelo pty_screens synth_render ||
    summary_fail "the native build failed"
build web build/wasm || summary_fail "the web build failed"

# Each file runs its cases side by side: they mostly wait on the games'
# own pauses, so they share two cores well.
exec node --test --test-concurrency=4 --test-timeout=150000 \
    --test-reporter=./tests/web/lib/reporter.mjs --test-reporter-destination=stdout \
    tests/web/*.test.mjs
