// Playing a journal's keys through a game, as wrappers around a front end's
// own parts (its Frontend, Clock and Speaker):
//
// - Resume: the keys go through the game unseen and unheard, on a clock of
//   its own that does not wait; when the game asks for the key after the
//   last one, the screen where it stands is shown, sound is opened (at the
//   next key, or at once for a tone left sounding) if the game turned it
//   on, and the game goes on live on a timeline that carries
//   on from where the journal's left it.
// - Replay: the keys are typed for a watcher, a while after the game asks
//   for each, with the game's pauses and sounds as in play; keys pressed
//   meanwhile never reach the game. When the journal runs out, play goes on
//   live.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "console/console.h"

namespace console {

class Resume {
public:
    // `on_live` runs once, when the game goes live, after its screen is
    // shown.
    Resume(Frontend& live, Clock& clock, Speaker& speaker, std::vector<int> keys, std::function<void()> on_live = {});
    Resume(const Resume&) = delete;
    Resume& operator=(const Resume&) = delete;

    // What the game's console is built with.
    Frontend& frontend() { return keys_; }
    Clock& clock() { return time_; }
    Speaker& speaker() { return sound_; }

    // Hands the game to the live parts. The first read past the journal
    // does it; a caller whose game ended before that calls it to show where
    // the game stopped. Once only.
    void go_live();
    bool live() const { return live_; }
    std::size_t keys_left() const { return keys_list_.size() - next_; }

private:
    class Keys : public Frontend {
    public:
        explicit Keys(Resume& r) : r_(r) {}
        void present(const Screen& screen) override;
        int read_key() override;
        int read_line_key() override;
        void bell() override;
        std::int64_t time_now() override { return r_.live_frontend_.time_now(); }
        void drop_typed_ahead() override;

    private:
        Resume& r_;
    };
    class Time : public Clock {
    public:
        explicit Time(Resume& r) : r_(r) {}
        Micros now() const override;
        void sleep_until(Micros t) override;

    private:
        Resume& r_;
    };
    class Sound : public Speaker {
    public:
        explicit Sound(Resume& r) : r_(r) {}
        void sound(std::int16_t hz, Micros at) override;
        void nosound(Micros at) override;
        void prepare() override;
        void offer() override;
        void open() override;
        void decline() override;
        Micros lead() const override;
        void waiting_for_key() override;
        void key_answered() override;
        void silence_now() override;
        std::string status_note() const override;

    private:
        Resume& r_;
    };

    // The live speaker's open, once, when it is still to come.
    void open_live();

    Frontend& live_frontend_;
    Clock& live_clock_;
    Speaker& live_speaker_;
    std::vector<int> keys_list_;
    std::size_t next_ = 0;
    bool live_ = false;
    const Screen* screen_ = nullptr;  // the game's screen, once shown
    Micros virtual_now_;              // the clock while the keys go through
    Micros offset_ = 0;               // live: the game's timeline minus the live clock
    bool opened_ = false;             // the game turned sound on
    bool open_pending_ = false;       // live, with the speaker's open still to come
    std::optional<std::int16_t> tone_;  // the tone sounding, while the keys go through
    std::function<void()> on_live_;
    Keys keys_{*this};
    Time time_{*this};
    Sound sound_{*this};
};

// How long a replay waits, after the game asks for a key, before typing it:
// a key that begins an answer, and a key that goes on with a typed line.
inline constexpr Micros kReplayKeyWait = 250'000;
inline constexpr Micros kReplayLineKeyWait = 100'000;

class Replay : public Frontend {
public:
    // `clock` is the game's clock. `on_live` runs once, when the journal has
    // run out and the game asks for the next key, after the keys typed
    // during the replay are dropped.
    Replay(Frontend& live, Clock& clock, std::vector<int> keys, std::function<void()> on_live = {});

    void present(const Screen& screen) override { live_.present(screen); }
    int read_key() override;
    int read_line_key() override;
    void bell() override { live_.bell(); }
    std::int64_t time_now() override { return live_.time_now(); }
    void drop_typed_ahead() override { live_.drop_typed_ahead(); }

    bool live() const { return went_live_; }
    std::size_t keys_left() const { return keys_.size() - next_; }

private:
    int typed(Micros wait);
    void go_live();

    Frontend& live_;
    Clock& clock_;
    std::vector<int> keys_;
    std::size_t next_ = 0;
    bool went_live_ = false;
    std::function<void()> on_live_;
};

}  // namespace console
