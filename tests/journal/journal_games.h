// Whole games for the journal's tests: a player that answers every prompt it
// reads off the screen by a fixed rule (so its keys come from real play),
// a front end that notes what the game showed each time it asked for a
// key, and an in-memory journal sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/journal_recorder.h"
#include "support/game_screens.h"
#include "support/prompt_answers.h"
#include "support/scripted.h"

namespace journal_test {

// What the game showed when it asked for a key, and what it had done by then.
struct Ask {
    std::string screen;     // all 25 rows
    int col = 0, row = 0;   // the cursor
    console::Micros at = 0;     // when it asked
    console::Micros given = 0;  // when the key came
    bool in_line = false;   // the key goes on with a typed line
    std::size_t tones = 0;  // requests the speaker had by then
    std::size_t bells = 0;
    bool sound_opened = false;
    std::size_t presents = 0;  // screens shown by then
    bool operator==(const Ask&) const = default;
};

// Between a game's console and a front end: notes every ask.
class AskLog : public console::Frontend {
public:
    AskLog(console::Frontend& inner, const console::Clock& clock, const console::ScriptedParts& parts)
        : inner_(inner), clock_(clock), parts_(parts) {}

    void present(const console::Screen& s) override {
        shown_ = &s;
        ++presents;
        inner_.present(s);
    }
    int read_key() override { return note(false, [&] { return inner_.read_key(); }); }
    int read_line_key() override { return note(true, [&] { return inner_.read_line_key(); }); }
    void bell() override { inner_.bell(); }
    std::int64_t time_now() override { return inner_.time_now(); }
    void drop_typed_ahead() override { inner_.drop_typed_ahead(); }

    std::vector<Ask> asks;
    std::size_t presents = 0;

private:
    int note(bool in_line, const std::function<int()>& read) {
        Ask a;
        if (shown_ != nullptr) {
            a.screen = shown_->dump();
            a.col = shown_->col();
            a.row = shown_->row();
        }
        a.at = clock_.now();
        a.in_line = in_line;
        a.tones = parts_.speaker.log().size();
        a.bells = parts_.frontend.bells.size();
        a.sound_opened = parts_.speaker.opened();
        a.presents = presents;
        asks.push_back(a);
        const int key = read();
        asks.back().given = clock_.now();
        return key;
    }

    console::Frontend& inner_;
    const console::Clock& clock_;
    const console::ScriptedParts& parts_;
    const console::Screen* shown_ = nullptr;
};

// Every append kept in memory; it can be made to fail from some append on.
class MemorySink : public console::JournalSink {
public:
    bool append(std::string_view bytes) noexcept override {
        if (fail_from && appends.size() >= *fail_from) return false;
        appends.emplace_back(bytes);
        text += bytes;
        return true;
    }
    std::string failure() const override { return "the test's sink refused it"; }

    std::vector<std::string> appends;
    std::string text;
    std::optional<std::size_t> fail_from;
};

// The keys a player types at each prompt: a fixed rule per prompt that
// goes round its answers, so games go places (time warps, splits, typed
// numbers with a correction) without any key chosen by hand.
class Player {
public:
    Player(screens::Game game, bool sound)
        : game_(game),
          answers_(sound,
                   {{screens::Prompt::action, {"e", "r", "n", "f", "E"}},
                    {screens::Prompt::guess, {"10\r", "3\r", "8\b5\r", "x\r", "7\r", "1\r", "9\r", "2\r", "4\r", "6\r"}},
                    {screens::Prompt::bet, {"25\r", "7.50\r", "1\b10\r", "50\r", "5.25\r"}},
                    {screens::Prompt::insurance, {"y"}},
                    {screens::Prompt::stand_hit_double, {"h", "s", "d", "H", "s"}},
                    {screens::Prompt::stand_hit, {"s", "h", "s"}}}) {}

    // The next key for the screen on show; nullopt when no prompt the
    // player knows is on it.
    std::optional<int> next(const console::Screen& s) {
        const std::string key = answers_.next(screens::prompt_of(game_, s));
        if (key.empty()) return std::nullopt;
        return console::key_code(key.front());
    }

private:
    screens::Game game_;
    screens::RoundAnswers answers_;
};

}  // namespace journal_test
