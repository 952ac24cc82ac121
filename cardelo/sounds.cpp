// The table's tone sequences, one function per effect, each written the
// way its sequence reads: "tone F for T" and "off T".
#include "cardelo/sounds.h"

namespace cardelo::sound {

using console::Console;

namespace {

// Start a tone (replacing any that sounds) and hold it.
void tone(Console& con, int hz, int ms) {
    con.sound(static_cast<std::int16_t>(hz));
    con.delay(ms);
}

// Stop the tone and wait in silence.
void off(Console& con, int ms = 0) {
    con.nosound();
    con.delay(ms);
}

// A wait on its own: the silence that opens most effects.
void rest(Console& con, int ms) { con.delay(ms); }

}  // namespace

void introsnd(Console& con) {
    for (int f = 50; f <= 1500; f += 100) {
        tone(con, f, 50);
        tone(con, f + 200, 30);
    }
    off(con);
}

void betsnd(Console& con) {
    for (int f = 1700; f <= 2700; f += 200) {
        tone(con, f, 15);
        off(con, 5);
        tone(con, f + 300, 15);
        off(con, 5);
    }
    off(con);
}

void errorsnd(Console& con) {
    tone(con, 50, 200);
    off(con);
}

void winsnd(Console& con) {
    rest(con, 300);
    tone(con, 500, 70);
    tone(con, 100, 70);
    tone(con, 500, 70);
    tone(con, 100, 70);
    tone(con, 500, 70);
    off(con);
}

void losesnd(Console& con) {
    rest(con, 300);
    for (int f = 200; f >= 150; f -= 10) tone(con, f, 50);
    off(con);
}

void pushsnd(Console& con) {
    rest(con, 300);
    tone(con, 100, 500);
    off(con);
}

void bjsnd(Console& con) {
    rest(con, 300);
    tone(con, 300, 100);
    off(con, 20);
    tone(con, 100, 100);
    off(con, 20);
    tone(con, 200, 100);
    off(con, 20);
    tone(con, 500, 100);
    off(con, 50);
    tone(con, 470, 100);
    tone(con, 700, 100);
    off(con, 50);
    tone(con, 600, 100);
    off(con);
}

void winfinsnd(Console& con) {
    for (int ct = 1; ct <= 3; ++ct) {
        tone(con, 300, 100);
        off(con, 100);
    }
    con.sound(400);
    con.sleep(2);
    off(con);
}

void losfinsnd(Console& con) {
    tone(con, 350, 300);
    tone(con, 250, 300);
    tone(con, 150, 300);
    tone(con, 50, 600);
    off(con);
}

void brokesnd(Console& con) {
    for (int f = 500; f >= 50; f -= 10) tone(con, f, 50);
    off(con);
}

void shufflesnd(Console& con) {
    rest(con, 300);
    for (int f = 300; f <= 1000; f += 100) {
        tone(con, f, 50);
        off(con, 50);
    }
    rest(con, 300);
    for (int f = 1000; f >= 300; f -= 100) {
        tone(con, f, 50);
        off(con, 50);
    }
    off(con);
}

}  // namespace cardelo::sound
