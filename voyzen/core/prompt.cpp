// The single-key prompts of the trip and the message-line writer.
#include "voyzen/core/game.h"

namespace voyzen {

char Game::ask(int col, int row, const char* prompt, std::string_view accepted) {
    for (;;) {
        con.gotoxy(col, row);
        con.clreol();
        con.delay(500);
        con.gotoxy(col, row);
        con.printf("%s", prompt);
        int key = con.getch();
        if (key > 0 && key < 128 && accepted.find(static_cast<char>(key)) != std::string_view::npos)
            return static_cast<char>(key);
    }
}

char Game::choice() {
    char ch = ask(17, 21, "Press E - F - R or N  ", "EeFfRrNn");
    con.gotoxy(17, 21);
    con.clreol();
    return ch;
}

void Game::lines(std::initializer_list<std::string_view> text) {
    for (std::string_view line : text) con.puts(line);
}

void Game::put_lines(std::span<const std::string_view> text) {
    for (std::string_view line : text) con.puts(line);
}

}  // namespace voyzen
