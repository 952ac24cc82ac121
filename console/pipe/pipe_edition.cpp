/*
 * Carries keys in and screens out over two file descriptors, while errors and closing notes go to
 * stderr and so stay out of the stream of screens. A descriptor that ends or fails is reported as
 * InputClosed from inside present or read_key. play ties an edition to standard input and output
 * and hands it to start_game.
 */
#include "pipe_edition.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "console/keys.h"
#include "console/frontend.h"

namespace console::pipe {
namespace {

// A screen as text: each row without its trailing blanks.
std::string text_of(const Screen& screen) {
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row becomes
    // just its newline.
    std::string out;
    for (int row = 1; row <= kRows; ++row) {
        std::string line = screen.line(row);
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + '\n';
    }
    return out + "\f\n";
}

}  // namespace

// A write may take only part of the text, so the loop resumes at the first byte not yet written.
void PipeFrontend::write_all(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(out_, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw InputClosed();  // nobody reads the screens any more
        at += static_cast<std::size_t>(n);
    }
}

// Only a screen that differs from the last one written, so that every wait
// of an effect does not write the same screen again.
void PipeFrontend::present(const Screen& screen) {
    std::string text = text_of(screen);
    if (text == shown_) return;
    write_all(text);
    // Remembered only after write_all returns, so a screen that failed to go out does not count as
    // shown.
    shown_ = std::move(text);
}

// Bytes that map to no key are skipped, so the caller blocks until a real key or the end of input.
int PipeFrontend::read_key() {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(in_, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw InputClosed();
        const int key = keys::map(byte);
        if (key != keys::kNoKey) return key;
    }
}

int PipeEdition::refuse(const std::string& error) {
    std::fprintf(stderr, "%s: %s\n%s", info_.name, error.c_str(), try_help_text(info_).c_str());
    return 2;
}

int PipeEdition::answer(const std::string& text) {
    return ::write(out_, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
}

int PipeEdition::decline(const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", info_.name, line.c_str());
    return 2;
}

void PipeEdition::finish(const Ending& ending, const Screen* screen) {
    // A reader that has gone away must not keep the message and notes below from being printed.
    if (screen != nullptr) {
        try {
            frontend_.present(*screen);
        } catch (const InputClosed&) {
        }
    }
    if (!ending.message.empty()) std::fprintf(stderr, "%s: %s\n", info_.name, ending.message.c_str());
    for (const std::string& note : ending.notes) std::fprintf(stderr, "%s: %s\n", info_.name, note.c_str());
}

}  // namespace console::pipe

namespace console {

int play(int argc, char** argv, const GameInfo& info, const GameEntry& game) {
    pipe::PipeEdition edition(info, STDIN_FILENO, STDOUT_FILENO);
    return start_game(argc, argv, info, game, edition);
}

}  // namespace console
