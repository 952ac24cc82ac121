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
    // The player turned sound on: a speaker that needs a device opens it now.
    // It may block until the device really plays, so that the first tone
    // can sound where the stamps put it.
    virtual void open() {}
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

}  // namespace console
