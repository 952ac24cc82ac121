// The page as the game's screen and keyboard: the screen model mirrored to
// the page whenever it changed, keys from the keyboard buffer that the
// worker fills as the page sends them (web_key in host.h).
#pragma once

#include <array>

#include "console/console.h"

namespace console::web {

// 25 rows of 80 and a '\n' between rows.
inline constexpr int kScreenText = kRows * (kCols + 1) - 1;

class WebFrontend : public Frontend {
public:
    void present(const Screen& screen) override;
    int read_key() override;
    void bell() override;
    void drop_typed_ahead() override;

private:
    std::array<char, kScreenText> shown_{};
    int shown_col_ = 0;
    int shown_row_ = 0;
    bool sent_ = false;
};

}  // namespace console::web
