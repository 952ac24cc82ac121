/*
 * Mirrors the game's screen to the page and feeds the game its keys through one shared buffer.
 * web_key fills that buffer, read_key empties it one key at a time and waits when it is empty, and
 * drop_typed_ahead clears it. The page hears of keys taken or dropped.
 */
#include "web_frontend.h"

#include <algorithm>

#include <emscripten/emscripten.h>

#include "console/key_buffer.h"
#include "console/keys.h"
#include "host.h"

namespace console::web {
namespace {

// One game runs in a worker: its keys, from the first the page sends.
constinit KeyBuffer g_keys;

}  // namespace

void WebFrontend::present(const Screen& screen) {
    std::array<char, kScreenText> text;
    auto out = text.begin();
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            *out++ = shown(screen.at(c, r));
        }
        // No newline follows the last row, so 25 * 80 + 24 = 2024 characters fill the array
        // exactly, with no terminating NUL.
        if (r < kRows) *out++ = '\n';
    }
    // Presented before every wait, so most calls change nothing.
    if (sent_ && text == shown_ && screen.col() == shown_col_ && screen.row() == shown_row_) return;
    shown_ = text;
    shown_col_ = screen.col();
    shown_row_ = screen.row();
    sent_ = true;
    web_present(shown_.data(), kScreenText, shown_col_, shown_row_);
}

int WebFrontend::read_key() {
    for (;;) {
        if (const auto key = g_keys.take()) {
            web_took_key(static_cast<int>(g_keys.size()));
            return *key;
        }
        web_wait_key();
    }
}

void WebFrontend::bell() { web_bell(); }

void WebFrontend::drop_typed_ahead() {
    // Counted before the clear, which would leave nothing to report.
    const auto count = static_cast<int>(g_keys.size());
    g_keys.clear();
    if (count > 0) web_dropped_keys(count);
}

}  // namespace console::web

// Returns 1 only when the key entered the buffer; unmapped, belled and dropped keys give 0.
extern "C" EMSCRIPTEN_KEEPALIVE int web_key(int code) {
    using console::KeyBuffer;
    const int key = console::keys::map(code);
    if (key == console::keys::kNoKey) return 0;
    switch (console::web::g_keys.type(key)) {
    case KeyBuffer::Typed::kept: return 1;
    case KeyBuffer::Typed::ring_bell: web_bell(); return 0;
    case KeyBuffer::Typed::dropped: return 0;
    }
    return 0;
}
