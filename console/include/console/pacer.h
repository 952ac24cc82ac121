// The picture's pace while the console's timeline runs ahead of the clock
// (see Speaker::lead): each screen the game leaves standing through a wait
// is kept with its place on the timeline and shown, its bells rung, when
// the clock gets there. The speaker places each tone by the same stamps, so
// picture and sound stay together however far ahead the game has run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "console/clock.h"
#include "console/frontend.h"
#include "console/screen.h"

namespace console {

class Pacer {
public:
    Pacer(Frontend& frontend, Clock& clock) : frontend_(frontend), clock_(clock) {}

    // True while a kept screen waits for its time.
    bool pending() const { return size_ > 0; }
    // Keeps `screen` as it stands, to be shown when the clock reaches `at`;
    // a screen that shows nothing new since the last one is not kept. With
    // no room left, waits for the oldest one's time first.
    void keep(const Screen& screen, Micros at);
    // Sleeps until `t`, showing each kept screen due by then at its time.
    void sleep_until(Micros t);
    // Shows, without waiting, the kept screens due by `now`.
    void show_due(Micros now);
    // Shows `screen` now (after every kept one), ringing its new bells.
    void show(const Screen& screen);
    // Rings the bells written up to `bells` (a screen's count) not yet rung.
    void ring(std::uint64_t bells);

    // At most this many screens wait: about a screen a step through the
    // lead, with room to spare.
    static constexpr std::size_t kCapacity = 64;

private:
    struct Kept {
        Micros at;
        Screen screen;
    };
    // What a front end shows of a screen: a screen the same in these shows
    // nothing new.
    struct Look {
        std::uint64_t version = UINT64_MAX;
        int col = 0;
        int row = 0;
        std::uint64_t bells = 0;
        bool operator==(const Look&) const = default;
    };
    static Look look_of(const Screen& s) { return {s.version(), s.col(), s.row(), s.bells()}; }
    void show_front();

    Frontend& frontend_;
    Clock& clock_;
    std::unique_ptr<Kept[]> kept_;  // a ring, made on first use
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    Look last_;                     // of the newest screen kept or shown
    std::uint64_t bells_rung_ = 0;
    // The screen last shown from the ring: the front end may draw it again
    // (after a resize, say) until the next one is shown.
    Screen shown_;
};

}  // namespace console
