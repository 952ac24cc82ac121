// A game on a scripted console whose front end keeps every screen it is
// shown, with the time it was shown: the console shows the screen before
// each wait and each key, so the frames tell what stood on the screen while
// a tone sequence or a pause ran.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/scripted.h"
#include "support/scripted_run.h"
#include "voyzen/core/game.h"

namespace voyzen::testing {

using test_support::trimmed;

struct Frames : console::ScriptedFrontend {
    struct Frame {
        console::Micros at;
        std::vector<std::string> rows;  // rows 1 to 25, trailing blanks cut

        const std::string& row(int r) const { return rows[static_cast<std::size_t>(r - 1)]; }
        bool shows(std::string_view text) const {
            for (const std::string& r : rows)
                if (r.find(text) != std::string::npos) return true;
            return false;
        }
    };

    void present(const console::Screen& s) override {
        ScriptedFrontend::present(s);
        Frame f{clock ? clock->now() : 0, {}};
        for (int r = 1; r <= console::kRows; ++r) f.rows.push_back(trimmed(s.line(r)));
        shots.push_back(std::move(f));
    }

    std::vector<Frame> shots;
};

struct FramedTrip {
    Frames frontend;
    console::VirtualClock clock;
    console::RecordingSpeaker speaker;
    console::Console con{frontend, clock, speaker};
    Game g{con};

    explicit FramedTrip(std::string_view keys = {}) {
        frontend.clock = &clock;
        for (char c : keys) frontend.keys.push_back(c == '\r' ? 13 : static_cast<unsigned char>(c));
    }
    void sound(bool on) { g.st.s = on ? 'y' : 'n'; }
    // Forces what successive rnd calls give (each value as rnd gives it).
    void draws(std::initializer_list<int> values) {
        for (int v : values) con.random().force(v - 1);
    }
    // True when the routine returned without asking for another key.
    bool run(const std::function<void(Game&)>& f) {
        return test_support::returns([&] { f(g); });
    }
    std::string row(int r) const { return trimmed(con.screen().line(r)); }
    console::Micros now() const { return clock.now(); }
};

}  // namespace voyzen::testing
