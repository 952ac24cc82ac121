// The console services the games call, under their own names. Game code sees
// only this class, so every routine runs unchanged in a terminal or against
// the scripted console of a test.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/cents.h"
#include "console/clock.h"
#include "console/frontend.h"
#include "console/pacer.h"
#include "console/random.h"
#include "console/screen.h"
#include "console/speaker.h"

namespace console {

class Console {
public:
    // `random`, when given, is the game's chance instead of the console's own
    // generator (a test's forced values).
    Console(Frontend& frontend, Clock& clock, Speaker& speaker, Random* random = nullptr);
    virtual ~Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Screen
    void clrscr();
    void gotoxy(int col, int row);
    void clreol();
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void puts(std::string_view text);
    void putch(char c);

    // Keyboard: one key without echo.
    int getch();
    // One typed line with echo, ended by ENTER and consumed whole. A line
    // without a number leaves the target unchanged.
    void scanf(std::int16_t& target);
    void scanf(float& target);
    void scanf(CentsInto target);

    // Timer. A tone that is on keeps sounding through every wait. While the
    // speaker asks for a lead (Speaker::lead) and no key is awaited, the
    // timeline runs up to that far ahead of the clock; every read, and
    // settle(), waits for the clock to catch up first.
    void delay(int ms);
    void delay_us(int us);
    void sleep(int seconds);

    // Speaker
    void sound(std::int16_t hz);
    void nosound();
    // The sound question is about to be asked; the player turned sound
    // effects on; or off.
    void offer_sound();
    void enable_sound();
    void decline_sound();

    // Random and time
    int rand() { return random_.next(); }
    void srand(std::uint16_t seed) { random_.seed_with(fixed_seed_.value_or(seed)); }
    // From now on every srand seeds with `seed` whatever it is given, so a
    // game that seeds from the clock replays the chosen game. Seeds now too.
    void fix_seed(std::uint16_t seed);
    std::int64_t time() { return frontend_.time_now(); }

    const Screen& screen() const { return screen_; }
    Random& random() { return random_; }
    // The current position on the timeline.
    Micros timeline() const { return timeline_; }
    // Waits until the clock reaches the timeline, showing on the way what
    // is still to be shown: for the end of a game, whose last screen and
    // sound may still lie ahead.
    void settle();

private:
    // The typed line; empty when it is too long to hold a number.
    std::string read_line();
    void after_output();
    void wait_for(Micros d);
    void reanchor();

    Frontend& frontend_;
    Clock& clock_;
    Speaker& speaker_;
    Pacer pacer_;
    Screen screen_;
    Random own_random_;
    Random& random_;
    std::optional<std::uint16_t> fixed_seed_;
    Micros timeline_;
    bool ahead_ = false;  // the timeline may lie ahead of the clock
};

}  // namespace console
