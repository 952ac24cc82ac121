// The scripted console for tests: typed keys from a string, forced random
// values, a virtual clock and a recording speaker; the screen is read back by
// row, by position or whole.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "support/forced_random.h"
#include "support/recording_speaker.h"

namespace console {

// A wait for a key found no key left: lets a test stop a game anywhere.
struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the scripted keys ran out") {}
};

// The key code a typed character gives: '\r' and '\n' are ENTER (13),
// everything else as typed ('\x1b' is ESC, '\b' backspace).
inline int key_code(char c) { return c == '\r' || c == '\n' ? kEnter : static_cast<unsigned char>(c); }

class ScriptedFrontend : public Frontend {
public:
    // Counts the showing and hands the screen to `on_present`, if set.
    void present(const Screen& screen) override;
    int read_key() override;
    void bell() override;
    std::int64_t time_now() override { return time_; }
    // The keys still queued were typed ahead; on_key_needed types later.
    void drop_typed_ahead() override { keys.clear(); }

    std::deque<int> keys;
    // Asked for a key when `keys` is empty; nullopt ends the script.
    std::function<std::optional<int>()> on_key_needed;
    // Shown every screen the game shows, before each wait and each key read.
    std::function<void(const Screen&)> on_present;
    std::int64_t time_ = 1700000000;
    std::vector<Micros> bells;        // when each bell rang
    std::size_t reads = 0;            // keys handed out
    std::size_t presents_ = 0;
    const Clock* clock = nullptr;
};

struct ScriptedParts {
    ScriptedFrontend frontend;
    VirtualClock clock;
    RecordingSpeaker speaker;
    ForcedRandom chance;
};

class ScriptedConsole : private ScriptedParts, public Console {
public:
    explicit ScriptedConsole(std::string_view typed = {});

    // Appends keys, each as key_code gives it.
    void type(std::string_view keys);
    void type_key(int code) { frontend.keys.push_back(code); }
    void on_key_needed(std::function<std::optional<int>()> f) { frontend.on_key_needed = std::move(f); }
    void on_present(std::function<void(const Screen&)> f) { frontend.on_present = std::move(f); }
    std::size_t keys_left() const { return frontend.keys.size(); }
    std::size_t keys_read() const { return frontend.reads; }

    // The next values rand() returns.
    void force(std::initializer_list<int> values) { chance.force(values); }
    ForcedRandom& random() { return chance; }
    void set_time(std::int64_t seconds) { frontend.time_ = seconds; }

    Micros now() const { return clock.now(); }
    RecordingSpeaker& tones() { return speaker; }
    const RecordingSpeaker& tones() const { return speaker; }
    const std::vector<Micros>& bells() const { return frontend.bells; }

    std::string row(int r) const { return screen().line(r); }
    std::string text(int col, int r, int len) const { return screen().text(col, r, len); }
    std::string dump() const { return screen().dump(); }
};

}  // namespace console
