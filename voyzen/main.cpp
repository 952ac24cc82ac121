// The voyzen program: a trip from Earth to Mars in the terminal.
#include "console/terminal.h"
#include "project/version.h"
#include "voyzen/core/game.h"

int main(int argc, char** argv) {
    return console::play(argc, argv, {"voyzen", project::version, "a space trip from Earth to Mars by cosmic wheel"},
                         [](console::Console& c) {
                             voyzen::Game g(c);
                             g.main();
                         });
}
