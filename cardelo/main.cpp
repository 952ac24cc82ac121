// The cardelo program: blackjack against the dealer in the terminal.
#include "cardelo/table.h"
#include "console/terminal.h"
#include "project/version.h"

int main(int argc, char** argv) {
    return console::play(argc, argv, {"cardelo", project::version, "blackjack against the dealer from a four-deck shoe"},
                         [](console::Console& c) {
                             cardelo::Game g(c);
                             g.main();
                         });
}
