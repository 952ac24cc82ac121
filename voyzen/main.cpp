// The voyzen program, the same for every front end.
#include "console/frontend.h"
#include "voyzen/core/record.h"
#include "voyzen/game_info.h"

int main(int argc, char** argv) {
    return console::play(argc, argv, voyzen::kGameInfo, {voyzen::play_trip, voyzen::kRecord});
}
