// The single-key prompts of the trip and the message-line writer.
#include "voyzen/core/game.h"

#include "console/question.h"

namespace voyzen {

// Prompts go through console::ask_key, and both line writers end in put_lines.
char Game::ask(int col, int row, const char* prompt, std::string_view accepted) {
    return console::ask_key(con, col, row, prompt, accepted);
}

// Returns the key as typed, in either case, after blanking the prompt's row.
char Game::choice() {
    char ch = ask(17, 21, "Press E - F - R or N  ", "EeFfRrNn");
    con.gotoxy(17, 21);
    con.clreol();
    return ch;
}

// The list's backing array outlives this call, so the span stays valid.
void Game::lines(std::initializer_list<std::string_view> text) { put_lines({text.begin(), text.size()}); }

void Game::put_lines(std::span<const std::string_view> text) {
    for (std::string_view line : text) con.puts(line);
}

}  // namespace voyzen
