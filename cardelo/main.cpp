// The cardelo program, the same for every front end.
#include "cardelo/game_info.h"
#include "cardelo/record.h"
#include "console/frontend.h"

int main(int argc, char** argv) {
    return console::play(argc, argv, cardelo::kGameInfo, {cardelo::play_session, cardelo::kRecord});
}
