// Many whole trips played with random keys: every trip ends with a closing
// screen, and the trip's state stays within its bounds at every spin prompt.
#include <random>

#include "scripted_trip.h"
#include "support/game_screens.h"

namespace voyzen::testing {
namespace {

TEST(TripRandomKeys, RandomPlayAlwaysEndsWithAClosingScreen) {
    const std::string keyset = "\r\r\r\r\r\x1byYnNeEfFrRbBlLcCx0123456789-";
    for (std::uint16_t seed = 1; seed <= 400; ++seed) {
        Trip t;
        t.con.set_time(seed);
        std::mt19937 gen(seed);
        std::size_t typed = 0;
        bool in_bounds = true;
        t.con.on_key_needed([&]() -> std::optional<int> {
            if (++typed > 50'000) return std::nullopt;
            if (screens::prompt_of(screens::Game::trip, t.con) == screens::Prompt::spin) {
                const auto& s = t.g.st;
                in_bounds = in_bounds && s.dmgctr >= 0 && s.dmgctr < 5 && s.wrnctr >= 0 && s.wrnctr < 3 &&
                            s.fuel > 0 && s.fuel % 10 == 0 && s.dist > 0 && s.dist <= 350 && s.crashsw == 0 &&
                            s.shotdownsw == 0;
            }
            char c = keyset[gen() % keyset.size()];
            // Quitting only now and then, so that trips run their course.
            if (c == '\x1b' && gen() % 8 != 0) c = '\r';
            return console::key_code(c);
        });
        ASSERT_TRUE(t.run([](Game& g) { g.main(); })) << "seed " << seed << " did not end\n" << t.con.dump();
        EXPECT_TRUE(in_bounds) << "seed " << seed;
        const std::string screen = t.con.dump();
        EXPECT_TRUE(screen.find("THIS MISSION IS OVER!") != std::string::npos ||
                    screen.find("BYE FOR NOW SPACE CAPTAIN!") != std::string::npos)
            << "seed " << seed << "\n" << screen;
        EXPECT_LE(t.g.st.dmgctr, 5);
        EXPECT_LE(t.g.st.wrnctr, 3);
        EXPECT_LE(t.g.st.ctr, 200);
    }
}

}  // namespace
}  // namespace voyzen::testing
