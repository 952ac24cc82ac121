// Which situation a spin presents: every picker value in every distance
// band and fuel level, and the moon after a first spin of 1. Each case runs
// the spin's dispatch and, on a second game, the expected routine called
// directly with the same draws and keys; the two screens and counters must
// agree.
#include <array>

#include "scripted_trip.h"

namespace voyzen::testing {
namespace {

using Routine = void (Game::*)();

struct Named {
    const char* name;
    Routine r;
};

// The situations by picker value, written out from the rules: the station
// near Mars on a low tank, the aliens in one value per 10 million miles.
Named expected(int value, int m, int fuel) {
    const bool station = m < 20 && fuel <= 100;
    switch (value) {
        case 1: return station ? Named{"station", &Game::station} : Named{"magnetic", &Game::magnetic};
        case 2: return station ? Named{"station", &Game::station} : Named{"dipper", &Game::dipper};
        case 3: return {"computer", &Game::computer};
        case 4: return {"jupiter", &Game::jupiter};
        case 5: return {"dust", &Game::dust};
        case 6: return {"star", &Game::star};
        case 7: return {"junk", &Game::junk};
        case 8: return {"snooze", &Game::snooze};
        case 9: return {"radio", &Game::radio};
        case 10: return {"meteor", &Game::meteor};
        case 11: return {"nova", &Game::nova};
        case 12: return {"saturn", &Game::saturn};
        case 13: return m >= 20 && m < 30 ? Named{"alien", &Game::alien} : Named{"meditation", &Game::meditation};
        case 14: return m >= 10 && m < 20 ? Named{"alien", &Game::alien} : Named{"radiation", &Game::radiation};
        default: return m < 10 ? Named{"alien", &Game::alien} : Named{"alpha", &Game::alpha};
    }
}

// Draws the situation makes after the picker, and the keys it is answered
// with (the station is declined, the aliens answered with N and fought).
constexpr std::array<int, 8> kAfter = {7, 3, 2, 4, 1, 2, 4, 3};
constexpr const char* kKeys = "nffffff";

struct Outcome {
    std::string screen;
    std::int16_t dmgctr, wrnctr, crashsw, shotdownsw, fuel;
    std::size_t keys_read;
};

Outcome outcome(Trip& t) {
    return {t.con.dump(), t.g.st.dmgctr, t.g.st.wrnctr, t.g.st.crashsw, t.g.st.shotdownsw, t.g.st.fuel,
            t.con.keys_read()};
}

void prepare(Trip& t, std::int16_t fuel) {
    t.sound(false);
    t.g.st.fuel = fuel;
    for (int v : kAfter) t.con.random().force(draw(v));
}

TEST(Dispatch, EveryValueInEveryBand) {
    const std::int16_t bands[] = {34, 30, 29, 20, 19, 10, 9, 0};
    const std::int16_t fuels[] = {110, 100, 0};
    int cases = 0;
    for (std::int16_t m : bands) {
        for (std::int16_t fuel : fuels) {
            for (int value = 1; value <= 15; ++value) {
                Named want = expected(value, m, fuel);
                Trip a(kKeys);
                a.con.random().force(draw(value));
                prepare(a, fuel);
                a.run([m](Game& g) { g.action(m, 0); });

                Trip b(kKeys);
                prepare(b, fuel);
                b.run([&](Game& g) {
                    g.con.gotoxy(1, 5);
                    (g.*want.r)();
                });
                Outcome oa = outcome(a), ob = outcome(b);
                SCOPED_TRACE(::testing::Message() << "value " << value << ", m " << m << ", fuel " << fuel
                                                  << ": expected " << want.name);
                EXPECT_EQ(oa.screen, ob.screen);
                EXPECT_EQ(oa.dmgctr, ob.dmgctr);
                EXPECT_EQ(oa.wrnctr, ob.wrnctr);
                EXPECT_EQ(oa.fuel, ob.fuel);
                EXPECT_EQ(oa.keys_read, ob.keys_read);
                EXPECT_EQ(a.g.st.situations.check[0], value);
                ++cases;
            }
        }
    }
    EXPECT_EQ(cases, 8 * 3 * 15);
}

TEST(Dispatch, SnoozeAndMeditationAskNothingAndChangeNothing) {
    for (auto [value, first] : {std::pair{8, "Time for a snooze!"}, std::pair{13, "You have a meditation break."}}) {
        Trip t;
        t.sound(false);
        t.draws({value});
        ASSERT_TRUE(t.run([](Game& g) { g.action(31, 0); }));
        EXPECT_EQ(t.row(5), first);
        EXPECT_EQ(t.row(7), "No action is possible here.");
        EXPECT_EQ(t.filled_rows().size(), 2u);
        EXPECT_EQ(t.g.st.dmgctr, 0);
        EXPECT_EQ(t.g.st.wrnctr, 0);
        EXPECT_EQ(t.g.st.fuel, 400);
        EXPECT_EQ(t.con.now(), 2'000'000);  // the pause before the situation
    }
}

// A first spin of 1 leaves 34.8 million miles: the moon, whatever the
// picker drew, and the drawn value is used up.
TEST(Dispatch, MoonOnAFirstSpinOfOne) {
    for (int value : {8, 13, 1, 15}) {
        Trip a("\rn");
        a.sound(false);
        a.draws({1, value, 4});
        a.run([](Game& g) { g.wheel(); });

        Trip b("n");
        b.sound(false);
        b.g.st.dist = 348;
        b.g.st.ctr = 1;
        b.g.st.fuel = 390;
        b.draws({4});
        b.run([](Game& g) {
            g.con.gotoxy(1, 5);
            g.moon();
        });
        SCOPED_TRACE(value);
        EXPECT_EQ(a.g.st.crashsw, 1);
        EXPECT_EQ(a.g.st.crashsw, b.g.st.crashsw);
        EXPECT_EQ(a.con.dump(), b.con.dump());
        EXPECT_EQ(a.g.st.situations.check[0], value);
        EXPECT_EQ(a.g.st.situations.counter, 0);
    }
}

TEST(Dispatch, NoMoonAtOtherDistances) {
    for (auto [m, h] : {std::pair<std::int16_t, std::int16_t>{34, 7}, {34, 9}, {33, 8}, {24, 8}}) {
        Trip t;
        t.sound(false);
        t.draws({8});
        ASSERT_TRUE(t.run([m, h](Game& g) { g.action(m, h); }));
        EXPECT_EQ(t.row(5), "Time for a snooze!") << m << "." << h;
    }
}

}  // namespace
}  // namespace voyzen::testing
