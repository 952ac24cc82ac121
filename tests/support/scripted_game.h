// A game on a scripted console, for the tests of both games: typed keys,
// forced draws, the virtual clock and the tone log come from the console
// (`con`); this adds runs that stop when the keys run out, rows and fields
// read without trailing blanks, and three ways to watch the screens the
// game shows while it runs: chosen rows as they change, every frame with its
// time, or each changed screen handed to a watcher.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/screen_text.h"
#include "support/scripted.h"

namespace test_support {

// True when `f` returned by itself, false when it stopped for want of a key.
template <class F>
bool returns(F&& f) {
    try {
        f();
        return true;
    } catch (const console::ScriptEnded&) {
        return false;
    }
}

// The rand() value that makes rnd(high) give `value`, in either game.
inline int draw(int value) { return value - 1; }

// Each change of the watched rows, in order, with when it came up.
struct RowLog {
    std::vector<int> rows;
    std::map<int, std::vector<std::string>> seen;
    std::map<int, std::vector<console::Micros>> seen_at;  // when each entry of `seen` came up

    void record(const console::Screen& s, console::Micros now) {
        for (int r : rows) {
            auto line = trimmed(s.line(r));
            auto& v = seen[r];
            if (v.empty() || v.back() != line) {
                v.push_back(line);
                seen_at[r].push_back(now);
            }
        }
    }
    // When `text` first came up on row r, -1 if never.
    console::Micros first_seen(int r, std::string_view text) const {
        const auto i = first_with(r, text);
        return i < 0 ? -1 : seen_at.at(r)[static_cast<std::size_t>(i)];
    }
    // When the first line with `text` on row r gave way to another, the
    // largest time if it never did (-1 if it never came up).
    console::Micros replaced_at(int r, std::string_view text) const {
        const auto i = first_with(r, text);
        if (i < 0) return -1;
        const auto& at = seen_at.at(r);
        const auto next = static_cast<std::size_t>(i) + 1;
        return next < at.size() ? at[next] : std::numeric_limits<console::Micros>::max();
    }
    // True when some moment showed `text` on row r. A text that starts with
    // blanks is anchored at column 1, so its blanks fix the column it is at.
    bool showed(int r, std::string_view text) const {
        auto it = seen.find(r);
        if (it == seen.end()) return false;
        const bool anchored = !text.empty() && text[0] == ' ';
        return std::any_of(it->second.begin(), it->second.end(), [&](const std::string& l) {
            return anchored ? l.compare(0, text.size(), text) == 0 : l.find(text) != std::string::npos;
        });
    }

private:
    long first_with(int r, std::string_view text) const {
        auto it = seen.find(r);
        if (it == seen.end()) return -1;
        for (std::size_t i = 0; i < it->second.size(); ++i)
            if (it->second[i].find(text) != std::string::npos) return static_cast<long>(i);
        return -1;
    }
};

// A screen as it was shown, with the time it was shown.
struct Frame {
    console::Micros at;
    std::vector<std::string> rows;  // rows 1 to 25, trailing blanks cut

    const std::string& row(int r) const { return rows[static_cast<std::size_t>(r - 1)]; }
    bool shows(std::string_view text) const {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::string& r) { return r.find(text) != std::string::npos; });
    }
};

template <class G>
struct ScriptedGame {
    console::ScriptedConsole con;
    G g{con};
    RowLog watched;             // the rows given to watch()
    std::vector<Frame> frames;  // every screen shown, after keep_frames()

    explicit ScriptedGame(std::string_view keys = {}) : con(keys) {
        con.on_present([this](const console::Screen& s) { shown(s); });
    }
    ScriptedGame(const ScriptedGame&) = delete;
    ScriptedGame& operator=(const ScriptedGame&) = delete;

    void watch(std::vector<int> rows) { watched.rows = std::move(rows); }
    void keep_frames() { keep_frames_ = true; }
    // Hands each changed screen to `f` the moment the game shows it.
    void on_change(std::function<void(const console::Screen&)> f) { on_change_ = std::move(f); }

    // Forces what successive rnd calls give (each value as rnd gives it).
    void draws(std::initializer_list<int> values) {
        for (int v : values) con.random().force(draw(v));
    }
    // Runs a routine until it returns or the typed keys run out; true when
    // it returned by itself.
    bool run(const std::function<void(G&)>& f) {
        return returns([&] { f(g); });
    }

    std::string row(int r) const { return trimmed(con.row(r)); }
    std::string at(int col, int r, int len) const { return trimmed(con.text(col, r, len)); }
    // The rows that hold text, as (row, text).
    std::vector<std::pair<int, std::string>> filled_rows() const {
        std::vector<std::pair<int, std::string>> out;
        for (int r = 1; r <= console::kRows; ++r)
            if (auto t = row(r); !t.empty()) out.emplace_back(r, t);
        return out;
    }
    // How often `text` appears on rows first..last.
    int count_on_screen(std::string_view text, int first = 1, int last = console::kRows) const {
        int n = 0;
        for (int r = first; r <= last; ++r) {
            const std::string line = con.row(r);
            for (auto p = line.find(text); p != std::string::npos; p = line.find(text, p + 1)) ++n;
        }
        return n;
    }
    // Sound requests of exactly `hz` in the tone log.
    std::size_t requests_of(int hz) const {
        const auto& log = con.tones().log();
        return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [&](const auto& r) {
            return r.kind == console::ToneRequest::Kind::Sound && r.hz == hz;
        }));
    }

private:
    void shown(const console::Screen& s) {
        if (!watched.rows.empty()) watched.record(s, con.now());
        if (keep_frames_) {
            Frame f{con.now(), {}};
            for (int r = 1; r <= console::kRows; ++r) f.rows.push_back(trimmed(s.line(r)));
            frames.push_back(std::move(f));
        }
        if (on_change_ && s.version() != last_version_) {
            last_version_ = s.version();
            on_change_(s);
        }
    }

    bool keep_frames_ = false;
    std::function<void(const console::Screen&)> on_change_;
    std::uint64_t last_version_ = ~std::uint64_t{0};
};

}  // namespace test_support
