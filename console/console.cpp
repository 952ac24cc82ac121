#include "console/console.h"

#include <algorithm>
#include <cstdio>

#include "console/line_input.h"

namespace console {

Console::Console(Frontend& frontend, Clock& clock, Speaker& speaker)
    : frontend_(frontend), clock_(clock), speaker_(speaker), timeline_(clock.now()) {}

void Console::after_output() {
    // The bell is an event of its own, rung once per bell written.
    while (bells_rung_ < screen_.bells()) {
        ++bells_rung_;
        frontend_.bell();
    }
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

int Console::getch() {
    frontend_.present(screen_);
    const int key = frontend_.read_key();
    reanchor();
    return key;
}

std::string Console::read_line() {
    // The echo stops short of the last column, so the line never wraps.
    LineEditor editor(kCols - screen_.col());
    for (bool first = true;; first = false) {
        frontend_.present(screen_);
        const int key = first ? frontend_.read_key() : frontend_.read_line_key();
        if (key == kEnter) break;
        switch (editor.key(key)) {
            case LineEditor::Echo::show: screen_.put(static_cast<char>(key)); break;
            case LineEditor::Echo::rub_out: screen_.rubout(); break;
            case LineEditor::Echo::none: break;
        }
    }
    screen_.put('\n');
    reanchor();
    return editor.line();
}

void Console::scanf(std::int16_t& target) {
    if (auto v = parse_int16(read_line())) target = *v;
}

void Console::scanf(float& target) {
    if (auto v = parse_float(read_line())) target = *v;
}

void Console::scanf(Cents target) {
    if (auto v = parse_cents(read_line())) target.amount = *v;
}

void Console::wait_for(Micros d) {
    if (d <= 0) return;
    timeline_ += d;
    frontend_.present(screen_);
    clock_.sleep_until(timeline_);
}

void Console::delay(int ms) { wait_for(Micros{ms} * 1000); }
void Console::delay_us(int us) { wait_for(Micros{us}); }
void Console::sleep(int seconds) { wait_for(Micros{seconds} * 1'000'000); }

void Console::sound(std::int16_t hz) { speaker_.sound(hz, timeline_); }
void Console::nosound() { speaker_.nosound(timeline_); }
void Console::enable_sound() { speaker_.open(); }

void Console::fix_seed(std::uint16_t seed) {
    fixed_seed_ = seed;
    random_.seed_with(seed);
}

}  // namespace console
