# Sourced by the browser tests and the browser benchmark: installs what
# they need (judged by command), playwright-core as the lock file pins it,
# and builds the terminal games, the native tools and the site.
# web_prepare prints its progress on stderr and returns non-zero with a
# message when something is missing.

web_install_packages() {
    [ $# -eq 0 ] && return 0
    echo "Installing $*" >&2
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2 &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >&2
}

# web_build PRESET DIR [cmake --build arguments...]
web_build() {
    local preset=$1 dir=$2; shift 2
    if [ ! -f "$dir/build.ninja" ]; then
        cmake --preset "$preset" >&2 || return 1
    fi
    cmake --build --preset "$preset" "$@" >&2
}

web_prepare() {
    local missing=()
    command -v emcc >/dev/null || missing+=(emscripten)
    command -v node >/dev/null || missing+=(nodejs)
    # A node that brings its own npm cannot take Debian's npm beside it.
    command -v npm >/dev/null || missing+=(npm)
    command -v chromium >/dev/null || [ -n "${CHROMIUM:-}" ] || missing+=(chromium)
    # The site's font, cut down at build time.
    command -v pyftsubset >/dev/null || missing+=(fonttools)
    python3 -c 'import brotli' 2>/dev/null || missing+=(python3-brotli)
    [ -f /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || missing+=(fonts-dejavu-core)
    web_install_packages "${missing[@]}" || { echo "cannot install ${missing[*]}" >&2; return 1; }

    # Never a browser download: the tests drive Debian's chromium.
    local lock=tests/web/package-lock.json stamp=tests/web/node_modules/.package-lock.json
    if [ ! -f "$stamp" ] || [ "$lock" -nt "$stamp" ]; then
        (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >&2) ||
            { echo "npm ci failed in tests/web" >&2; return 1; }
    fi

    web_build default build/default --target voyzen cardelo pty_screens synth_render ||
        { echo "the native build failed" >&2; return 1; }
    web_build web build/wasm || { echo "the web build failed" >&2; return 1; }
}
