#include "console/question.h"

namespace console {

char ask_key(Console& con, int col, int row, const char* prompt, std::string_view accepted) {
    for (;;) {
        con.gotoxy(col, row);
        con.clreol();
        con.delay(500);
        con.gotoxy(col, row);
        con.printf("%s", prompt);
        const int key = con.getch();
        // Only ASCII can match: a wider code cast to char could alias a letter.
        if (key > 0 && key < 128 && accepted.find(static_cast<char>(key)) != std::string_view::npos)
            return static_cast<char>(key);
    }
}

}  // namespace console
