// The speaker: sound(f) and nosound() become events stamped on the console's
// timeline. Whoever renders them decides what is audible (see pc_timer.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/clock.h"

namespace console {

class Speaker {
public:
    virtual ~Speaker() = default;
    // A request exactly as the game made it, at timeline position `at`.
    virtual void sound(std::int16_t hz, Micros at) = 0;
    virtual void nosound(Micros at) = 0;
    // The game has begun and may turn sound on: a speaker that needs a
    // device may start bringing it up now, beside the game, so that open()
    // finds it ready. Returns at once.
    virtual void prepare() {}
    // The answer is near (the sound question is being asked, or a resumed
    // game that had sound on waits for its next key): a speaker that
    // prepared may make its playing device run now, so that open() finds
    // it playing. Returns at once.
    virtual void offer() {}
    // The player turned sound on: a speaker that needs a device opens it now.
    // It may block until the device really plays, so that the first tone
    // can sound where the stamps put it.
    virtual void open() {}
    // The player turned sound off: whatever prepare() brought up is let go,
    // and nothing of the audio system stays open.
    virtual void decline() {}
    // How far the console's timeline may run ahead of the clock while the
    // game is not waiting for a key: a speaker whose output needs its
    // requests early gets them this early (0: the timeline keeps to the
    // clock, as with no sound).
    virtual Micros lead() const { return 0; }
    // The game waits for a key with everything before it played (the
    // timeline has caught up with the clock), and the key has come. A
    // speaker may rest its device meanwhile, as long as it is back in time
    // for the next request.
    virtual void waiting_for_key() {}
    virtual void key_answered() {}
    // Exit, signal or closed input: fall silent at once, whatever is queued.
    virtual void silence_now() {}
    // One line for the player, shown after the terminal is restored (for
    // example that no audio device could be opened); empty for none.
    virtual std::string status_note() const { return {}; }
};

class SilentSpeaker : public Speaker {
public:
    void sound(std::int16_t, Micros) override {}
    void nosound(Micros) override {}
};

struct ToneRequest {
    enum class Kind : std::uint8_t { Sound, NoSound };
    Kind kind;
    std::int16_t hz;  // 0 for NoSound
    Micros at;
    bool operator==(const ToneRequest&) const = default;
};

// A stretch of time during which the speaker sounded one pitch (or nothing,
// when hz is 0). `hz` is the requested frequency; the pitch really heard is
// pc_timer::pitch(hz).
struct Audible {
    Micros from;
    Micros to;
    int hz;
    bool operator==(const Audible&) const = default;
};

// Logs every request as made (also those of 18 Hz or less and negative ones)
// and can tell what a listener would hear when.
class RecordingSpeaker : public Speaker {
public:
    void sound(std::int16_t hz, Micros at) override;
    void nosound(Micros at) override;
    void open() override { opened_ = true; }

    const std::vector<ToneRequest>& log() const { return log_; }
    std::size_t sound_count() const;
    bool opened() const { return opened_; }
    void clear() { log_.clear(); }

    // What is heard from the first request to `until` (default: the last
    // request), as maximal runs of one pitch, silence included. A request of
    // 0 to 18 Hz changes nothing; a negative one (ultrasonic) is silence.
    std::vector<Audible> audible(Micros until = -1) const;
    // The pitch (requested hz) heard at time t, 0 for silence.
    int audible_at(Micros t) const;
    // True when the last request leaves the speaker silent.
    bool ends_silent() const;

private:
    std::vector<ToneRequest> log_;
    bool opened_ = false;
};

}  // namespace console
