#include "web_frontend.h"

#include <algorithm>

#include "console/keys.h"
#include "host.h"

namespace console::web {

void WebFrontend::present(const Screen& screen) {
    std::array<char, kScreenText> text;
    auto out = text.begin();
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            *out++ = shown(screen.at(c, r));
        }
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
        const int key = keys::map(web_read_key());
        if (key != keys::kNoKey) return key;
    }
}

void WebFrontend::bell() { web_bell(); }

void WebFrontend::drop_typed_ahead() { web_drop_keys(); }

}  // namespace console::web
