// The cardelo program, the same for every front end.
#include "cardelo/game_info.h"
#include "cardelo/table.h"
#include "console/play.h"

int main(int argc, char** argv) {
    const console::GameEntry session{[](console::Console& c) {
                                         cardelo::Game g(c);
                                         g.main();
                                         return cardelo::outcome(g);
                                     },
                                     cardelo::kRecord};
    return console::play(argc, argv, cardelo::kGameInfo, session);
}
