// The voyzen program, the same for every front end.
#include "console/play.h"
#include "voyzen/core/game.h"
#include "voyzen/game_info.h"

int main(int argc, char** argv) {
    const console::GameEntry trip{[](console::Console& c) {
                                      voyzen::Game g(c);
                                      g.main();
                                      return voyzen::outcome(g);
                                  },
                                  voyzen::kRecord};
    return console::play(argc, argv, voyzen::kGameInfo, trip);
}
