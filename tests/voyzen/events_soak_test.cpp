// Random play of the situations: whatever the draws, the damage aboard and
// the keys (refused ones included), each routine returns, reads only what it
// needs, and moves the counters only by the steps the rules allow.
#include <random>

#include <gtest/gtest.h>

#include "events_cases.h"

namespace voyzen::testing {
namespace {

TEST(SituationSoak, TableSituationsKeepTheirCountersInStep) {
    std::mt19937 rng(20261223);
    const std::string keys = "EeFfRrNnxq\r\x1b 1";
    for (int i = 0; i < 3000; ++i) {
        const Routine& r = routines[rng() % std::size(routines)];
        Trip t;
        t.sound(rng() % 4 == 0);
        t.g.st.dmgctr = static_cast<std::int16_t>(rng() % 5);
        t.g.st.wrnctr = static_cast<std::int16_t>(rng() % 3);
        const auto dmg0 = t.g.st.dmgctr, wrn0 = t.g.st.wrnctr;
        t.con.random().force(static_cast<int>(rng() % 32768));
        int reads = 0;
        t.con.on_key_needed([&]() -> std::optional<int> {
            if (++reads > 50) return std::nullopt;
            return static_cast<unsigned char>(keys[rng() % keys.size()]);
        });
        ASSERT_TRUE(t.run([&](Game& g) { (g.*r.fn)(); })) << r.name;
        const int dd = t.g.st.dmgctr - dmg0, dw = t.g.st.wrnctr - wrn0;
        EXPECT_TRUE(dd >= -1 && dd <= 1) << r.name;
        EXPECT_TRUE(dw == 0 || dw == 1) << r.name;
        EXPECT_GE(t.g.st.dmgctr, 0) << r.name;
        EXPECT_EQ(t.g.st.fuel, 400);
        EXPECT_EQ(t.g.st.crashsw, 0);
        EXPECT_TRUE(t.con.tones().log().empty() || t.con.tones().ends_silent());
    }
}

TEST(SituationSoak, EncountersAlwaysEnd) {
    std::mt19937 rng(4);
    const std::string keys = "EeFfRrNnxq\r";
    for (int i = 0; i < 2000; ++i) {
        Trip t;
        t.sound(rng() % 4 == 0);
        t.g.st.dmgctr = static_cast<std::int16_t>(rng() % 5);
        t.g.st.fuel = static_cast<std::int16_t>(10 * (rng() % 12));
        const auto dmg0 = t.g.st.dmgctr, fuel0 = t.g.st.fuel;
        for (int k = 0; k < 64; ++k) t.con.random().force(static_cast<int>(rng() % 32768));
        int reads = 0;
        t.con.on_key_needed([&]() -> std::optional<int> {
            if (++reads > 500) return std::nullopt;
            return static_cast<unsigned char>(keys[rng() % keys.size()]);
        });
        ASSERT_TRUE(t.run([](Game& g) { g.alien(); }));
        EXPECT_GE(t.g.st.fuel, 0);
        EXPECT_LE(t.g.st.fuel, fuel0);
        EXPECT_EQ((fuel0 - t.g.st.fuel) % 10, 0);
        EXPECT_GE(t.g.st.dmgctr, dmg0);
        EXPECT_LE(t.g.st.wrnctr, 1);
        EXPECT_TRUE(t.g.st.shotdownsw == 0 || t.g.st.shotdownsw == 1);
        // No turn starts at the damage limit, and a turn costs at most one.
        EXPECT_LE(t.g.st.dmgctr, 5);
    }
}

}  // namespace
}  // namespace voyzen::testing
