// A fresh trip on a scripted console for each test, and the tone logs
// compared by their shape.
#pragma once

#include <gtest/gtest.h>

#include "support/scripted_game.h"
#include "support/tone_log.h"
#include "voyzen/core/game.h"

namespace voyzen::testing {

using namespace test_support;

struct Trip : ScriptedGame<Game> {
    using ScriptedGame::ScriptedGame;
    void sound(bool on) { g.st.s = on ? 'y' : 'n'; }
};

}  // namespace voyzen::testing
