#include "console/console.h"

#include <algorithm>
#include <cstdio>

#include "console/line_input.h"

namespace console {

Console::Console(Frontend& frontend, Clock& clock, Speaker& speaker, Random* random)
    : frontend_(frontend),
      clock_(clock),
      speaker_(speaker),
      pacer_(frontend, clock),
      random_(random != nullptr ? *random : own_random_),
      timeline_(clock.now()) {}

void Console::after_output() {
    // Ahead of the clock, a bell rings with the screen it was written on.
    if (!ahead_) pacer_.ring(screen_.bells());
}

void Console::clrscr() { screen_.clear(); }
void Console::gotoxy(int col, int row) { screen_.gotoxy(col, row); }
void Console::clreol() { screen_.clreol(); }

void Console::printf(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    screen_.write(std::string_view(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1)));
    after_output();
}

void Console::puts(std::string_view text) {
    screen_.write(text);
    screen_.put('\n');
    after_output();
}

void Console::putch(char c) {
    screen_.put(c);
    after_output();
}

void Console::reanchor() {
    const Micros now = clock_.now();
    if (now > timeline_) timeline_ = now;
}

void Console::settle() {
    if (!ahead_ && !pacer_.pending()) return;
    pacer_.sleep_until(timeline_);
    ahead_ = false;
    pacer_.ring(screen_.bells());
}

int Console::getch() {
    settle();
    speaker_.waiting_for_key();
    pacer_.show(screen_);
    const int key = frontend_.read_key();
    speaker_.key_answered();
    reanchor();
    return key;
}

std::string Console::read_line() {
    // The echo stops short of the last column, so the line never wraps.
    LineEditor editor(kCols - screen_.col());
    settle();
    speaker_.waiting_for_key();
    for (bool first = true;; first = false) {
        pacer_.show(screen_);
        const int key = first ? frontend_.read_key() : frontend_.read_line_key();
        if (key == kEnter) break;
        switch (editor.key(key)) {
            case LineEditor::Echo::show: screen_.put(static_cast<char>(key)); break;
            case LineEditor::Echo::rub_out: screen_.rubout(); break;
            case LineEditor::Echo::none: break;
        }
    }
    screen_.put('\n');
    speaker_.key_answered();
    reanchor();
    return editor.line();
}

void Console::scanf(std::int16_t& target) {
    if (auto v = parse_int16(read_line())) target = *v;
}

void Console::scanf(float& target) {
    if (auto v = parse_float(read_line())) target = *v;
}

void Console::scanf(CentsInto target) {
    if (auto v = parse_cents(read_line())) target.amount = *v;
}

void Console::wait_for(Micros d) {
    if (d <= 0) return;
    const Micros lead = speaker_.lead();
    if (lead <= 0 && !ahead_ && !pacer_.pending()) {
        timeline_ += d;
        pacer_.show(screen_);
        clock_.sleep_until(timeline_);
        return;
    }
    // Ahead: the screen shows when the clock gets to it, and the game sleeps
    // only once it is more than the lead ahead, then until half the lead is
    // left, so that it wakes a few times per lead rather than every step.
    pacer_.keep(screen_, timeline_);
    timeline_ += d;
    const Micros now = clock_.now();
    if (timeline_ - now > lead) {
        pacer_.sleep_until(timeline_ - lead / 2);
        ahead_ = lead > 0;
    } else {
        pacer_.show_due(now);
        ahead_ = timeline_ > now;
    }
}

void Console::delay(int ms) { wait_for(Micros{ms} * 1000); }
void Console::delay_us(int us) { wait_for(Micros{us}); }
void Console::sleep(int seconds) { wait_for(Micros{seconds} * 1'000'000); }

void Console::sound(std::int16_t hz) { speaker_.sound(hz, timeline_); }
void Console::nosound() { speaker_.nosound(timeline_); }
void Console::enable_sound() {
    // Opening may wait for the device to play: the timeline starts again
    // from then, so the first tone sounds where its stamp puts it.
    settle();
    speaker_.open();
    reanchor();
}

void Console::offer_sound() { speaker_.offer(); }
void Console::decline_sound() { speaker_.decline(); }

void Console::fix_seed(std::uint16_t seed) {
    fixed_seed_ = seed;
    random_.seed_with(seed);
}

}  // namespace console
