// A long paste at a game's first question, as a terminal delivers one: the
// bytes as fast as the game reads them, then what the game makes of them.
// The end-to-end tests check the outcome; bench/paste_bench.cpp reports its
// figures.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

#include "pty_harness.h"

namespace e2e {

// A question on the screen (80x25, so the terminal's positions are the
// game's), the answer to type once the paste is dealt with, and what the
// answer brings.
struct Question {
    int col, row;
    const char* prompt;
    int watched;  // a column of the prompt whose character no later screen puts there
    const char* answer;
    const char* next;  // drawn at the same place
};

struct PasteOutcome {
    bool asked = false;       // the question was there to paste at
    bool settled = false;     // the game went back to waiting for a key
    bool answered = false;    // the answer typed then brought the next question
    int refusals = 0;         // the prompt drawn again after the paste began
    int refusals_after = 0;   // ... after the game had read the whole paste
    double read_s = 0;        // from the paste's first byte to its last one read
    double settle_s = 0;      // from then to the last prompt drawn again
    long peak_kb = 0;         // the game's peak resident memory (VmHWM)
};

// Text without Y or N, in lines, as a pasted file would be.
inline std::string paste_text(std::size_t bytes) {
    static constexpr std::string_view kLine = "abcdefghijklm opqrstuvwx z 0123456789 ABCDEFGHIJKLM OPQRSTUVWX Z\r";
    std::string text;
    text.reserve(bytes);
    while (text.size() < bytes) text += kLine.substr(0, bytes - text.size());
    return text;
}

inline long peak_resident_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// The game is asking `q`: pastes `bytes`, waits until the game has read it
// all and waits for a key again with the prompt on the screen (so no
// refused key is left), types the answer and waits for the next question.
inline PasteOutcome paste_at(PtySession& g, const Question& q, std::size_t bytes,
                             Timeout patience = std::chrono::seconds(60)) {
    using Clock = std::chrono::steady_clock;
    PasteOutcome out;
    const auto shows = [&](const char* text) {
        return g.text(q.col, q.row, static_cast<int>(std::string_view(text).size())) == text;
    };
    out.asked = g.wait_until([&] { return shows(q.prompt); }, patience);
    if (!out.asked) return out;
    const char watched = q.prompt[q.watched - q.col];
    g.watch_cell(q.watched, q.row, watched);
    const std::string text = paste_text(bytes);
    const auto start = Clock::now();
    g.type(text);
    if (!g.wait_until_read(patience)) return out;
    const auto read = Clock::now();
    const int drawn_before = g.cell_drawn();
    out.settled = g.wait_settled(patience) && shows(q.prompt);
    out.refusals = g.cell_drawn();
    out.refusals_after = g.cell_drawn() - drawn_before;
    out.read_s = std::chrono::duration<double>(read - start).count();
    out.settle_s = std::chrono::duration<double>(std::max(read, g.cell_drawn_at()) - read).count();
    out.peak_kb = peak_resident_kb(g.pid());
    if (!out.settled) return out;
    g.type(q.answer);
    out.answered = g.wait_until([&] { return shows(q.next); }, patience);
    return out;
}

}  // namespace e2e
