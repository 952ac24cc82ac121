// The player's terminal: the screen model mirrored on it through ncurses,
// keys read from it byte by byte and decoded here, and the events (signals,
// resizes, a lost terminal) that every read and every wait must notice.
#pragma once

#include <termios.h>

#include <cstdint>
#include <stdexcept>

#include "console/console.h"
#include "console/key_buffer.h"
#include "console/key_decoder.h"
#include "signals.h"

struct screen;  // ncurses' SCREEN

namespace console::term {

// The terminal could not be opened (for example an unknown TERM).
struct TerminalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TerminalFrontend : public Frontend {
public:
    explicit TerminalFrontend(const SignalGuard& signals);
    ~TerminalFrontend() override;
    TerminalFrontend(const TerminalFrontend&) = delete;
    TerminalFrontend& operator=(const TerminalFrontend&) = delete;

    void present(const Screen& screen) override;
    int read_key() override;
    void bell() override;
    // Takes in what the terminal has sent so far, then forgets every key
    // waiting in the buffer.
    void drop_typed_ahead() override;

    // Puts the terminal back as it was; safe to call more than once.
    void restore();

    // Waits up to `timeout` microseconds (negative: without limit; 0: just a
    // look) for a key, a signal or a resize. Keys go into the buffer that
    // read_key serves (at most 15 wait; see key_buffer.h). Throws Interrupted for a stop signal and InputClosed
    // for a lost input.
    void wait_events(Micros timeout);
    // Throws Interrupted when a stop signal has come, and InputClosed for a
    // hangup of a terminal that is gone.
    void check_stop() const;
    // check_stop, and a redraw when the window changed: cheap enough for
    // every step of a run of short delays.
    void service();

private:
    static bool terminal_gone();
    static bool reports_size();
    void flow_control_off();
    void render();
    void render_if_changed();
    void on_resize();
    void drain_input();
    void settle_escape(Micros now);
    void typed(int key);

    const SignalGuard& signals_;
    ::screen* term_ = nullptr;
    const Screen* model_ = nullptr;
    std::uint64_t drawn_version_ = 0;
    int drawn_col_ = 0;
    int drawn_row_ = 0;
    bool dirty_ = true;
    KeyBuffer keys_;
    keys::KeyDecoder decoder_;
    Micros esc_delay_;
    // When an unfinished sequence (a lone ESC, say) is over, on a clock of
    // its own: the ESC delay after the last byte read.
    RealClock esc_clock_;
    Micros escape_deadline_ = 0;
    // The terminal's modes before the game, for an ending the terminal's
    // stopped output would otherwise hold.
    termios modes_before_{};
    bool have_modes_ = false;
};

}  // namespace console::term
