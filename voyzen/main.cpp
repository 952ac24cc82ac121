// The voyzen program, the same for every front end.
#include "console/console.h"
#include "console/frontend.h"
#include "voyzen/core/game.h"
#include "voyzen/game_info.h"

int main(int argc, char** argv) {
    return console::play(argc, argv, voyzen::kGameInfo, [](console::Console& c) {
        voyzen::Game g(c);
        g.main();
    });
}
