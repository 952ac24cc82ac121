// The voyzen program: a trip from Earth to Mars in the terminal.
#include "console/terminal.h"
#include "voyzen/core/game.h"

int main(int argc, char** argv) {
    return console::play(argc, argv, {"voyzen", "1.0.0", "a space trip from Earth to Mars by cosmic wheel"},
                         [](console::Console& c) {
                             voyzen::Game g(c);
                             g.main();
                         });
}
