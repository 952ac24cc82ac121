// The game's draws: rnd and the two no-repeat pickers.
#include "voyzen/core/game.h"
#include "voyzen/core/picker.h"

namespace voyzen {

// `high` is at least 1; the game draws with 3, 4, 10, 15 and 20.
void Game::rnd(std::int16_t high) {
    st.num = static_cast<std::int16_t>(con.rand() % high + 1);
}

void Game::checkrnd() {
    pick(st.situations, st.num, [this] { rnd(15); });
}

void Game::checkrnd2() {
    pick(st.eras, st.num, [this] { rnd(20); });
}

}  // namespace voyzen
