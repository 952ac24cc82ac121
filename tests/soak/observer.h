// A scripted front end that hands every changed screen to a watcher the
// moment the game shows it (before each wait and each key read).
#pragma once

#include <cstdint>
#include <functional>

#include "console/scripted.h"

namespace soak {

class Observer : public console::ScriptedFrontend {
public:
    std::function<void(const console::Screen&)> seen;
    void present(const console::Screen& s) override {
        ScriptedFrontend::present(s);
        if (s.version() == last_) return;
        last_ = s.version();
        if (seen) seen(s);
    }

private:
    std::uint64_t last_ = ~std::uint64_t{0};
};

}  // namespace soak
