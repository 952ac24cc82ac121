// A game played from any byte stream: each byte read is a key (mapped as a
// terminal maps its bytes; escape sequences are not decoded, since a stream
// has no timing to tell ESC from one), each screen the game leaves standing
// is written out as text, the clock is virtual and the speaker silent. The
// end of the input ends the game. Tools, bots and tests drive a game through
// it; it keeps no journal.
#pragma once

#include <string>

#include "console/clock.h"
#include "console/frontend.h"
#include "console/speaker.h"

namespace console::pipe {

// Keys from a file descriptor, screens to another: 25 lines each, their
// trailing blanks cut, then a form feed on a line of its own.
class PipeFrontend : public Frontend {
public:
    PipeFrontend(int in, int out) : in_(in), out_(out) {}
    void present(const Screen& screen) override;
    int read_key() override;
    void bell() override {}
    // A fixed day: the same bytes give the same game.
    std::int64_t time_now() override { return 1'700'000'000; }

private:
    void write_all(const std::string& text);
    int in_;
    int out_;
    std::string shown_;
};

class PipeEdition final : public Edition {
public:
    PipeEdition(const GameInfo& info, int in, int out) : info_(info), frontend_(in, out), out_(out) {}
    int refuse(const std::string& error) override;
    int answer(const std::string& text) override;
    int decline(const std::string& line) override;
    // It keeps no journals: a record of nothing.
    int show_record(const Record& record, bool json) override {
        return answer(json ? record_json(record) : record_table(record));
    }
    Parts open() override { return {frontend_, clock_, speaker_}; }
    void finish(const Ending& ending, const Screen* screen) override;

private:
    const GameInfo& info_;
    PipeFrontend frontend_;
    VirtualClock clock_;
    SilentSpeaker speaker_;
    int out_;
};

}  // namespace console::pipe
