// The cardelo program: blackjack against the dealer in the terminal.
#include "cardelo/table.h"
#include "console/terminal.h"

int main(int argc, char** argv) {
    return console::play(argc, argv, {"cardelo", "1.0.0", "blackjack against the dealer from a four-deck shoe"},
                         [](console::Console& c) {
                             cardelo::Game g(c);
                             g.main();
                         });
}
