// The cardelo program, the same for every front end.
#include "cardelo/game_info.h"
#include "cardelo/table.h"
#include "console/console.h"
#include "console/frontend.h"

int main(int argc, char** argv) {
    return console::play(argc, argv, cardelo::kGameInfo, [](console::Console& c) {
        cardelo::Game g(c);
        g.main();
    });
}
