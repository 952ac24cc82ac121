// The time warp: eras, guesses, fuel, and the edge cases of an emptying
// tank and of refused entries.
#include <algorithm>
#include <set>

#include "scripted_trip.h"
#include "voyzen/core/eras.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::testing {
namespace {

struct Warp : Trip {
    Warp(std::string_view keys, std::int16_t fuel, int hold) : Trip(keys) {
        sound(false);
        g.st.fuel = fuel;
        draws({hold});
    }
    bool go() {
        return run([](Game& g) { g.timewarp(); });
    }
};

TEST(Timewarp, RightGuessOnTheFirstTry) {
    Warp t("7\r", 400, 7);
    ASSERT_TRUE(t.go());
    EXPECT_EQ(t.g.st.fuel, 380);
    EXPECT_EQ(t.row(22), "                You did it!");
    EXPECT_EQ(t.row(20), "                You have 380 units of fuel");
    EXPECT_EQ(t.filled_rows().size(), 2u);
}

TEST(Timewarp, EntryScreenEraAndPrompt) {
    Warp t("", 400, 3);
    t.draws({14});
    EXPECT_FALSE(t.go());
    EXPECT_EQ(t.row(5), "Oh no!  You are going too fast.");
    EXPECT_EQ(t.row(7), "You have entered a time warp.");
    EXPECT_EQ(t.row(12), "         ** The year is 1961 - " + std::string(kEras[13].event) + " **");
    EXPECT_EQ(t.row(20), "                You have 390 units of fuel");
    EXPECT_EQ(t.row(21), "                Enter 1 to 10 to get back");
    EXPECT_EQ(t.con.now(), 1'000'000 + 500'000);
}

TEST(Timewarp, WrongGuessesCostFuelUntilTheRightOne) {
    Warp t("3\r9\r5\r", 400, 5);
    ASSERT_TRUE(t.go());
    EXPECT_EQ(t.g.st.fuel, 360);
    EXPECT_EQ(t.row(22), "                You did it!");
    EXPECT_EQ(t.con.keys_left(), 0u);
}

TEST(Timewarp, WrongGuessShowsNoGoodAndTheNextEra) {
    Warp t("3\r", 400, 5);
    t.draws({2, 9});
    EXPECT_FALSE(t.go());
    EXPECT_EQ(t.row(22), "                No good!");
    EXPECT_EQ(t.row(20), "                You have 380 units of fuel");
    EXPECT_EQ(t.row(12), "         ** The year is 1492 - " + std::string(kEras[8].event) + " **");
}

// Out-of-range entries are asked again and cost nothing; a number that
// overflows 16 bits never wraps onto a valid guess.
TEST(Timewarp, RefusedEntriesRepeatThePromptForFree) {
    Warp t("0\r11\r-3\r\rabc\r65541\r99999999999\r32767\r-32768\r5\r", 400, 5);
    ASSERT_TRUE(t.go());
    EXPECT_EQ(t.g.st.fuel, 380);
    EXPECT_EQ(t.row(22), "                You did it!");
    // Ten showings of the prompt, half a second each, after the 1 s entry,
    // and the 2 s the good news stands.
    EXPECT_EQ(t.con.now(), 1'000'000 + 10 * 500'000 + 2'000'000);
}

TEST(Timewarp, EnteringWithTenUnitsShowsNoEraAndAsksNothing) {
    Warp t("", 10, 4);
    ASSERT_TRUE(t.go());
    EXPECT_EQ(t.g.st.fuel, 0);
    EXPECT_EQ(t.row(12), "");
    EXPECT_EQ(t.row(21), "");
    EXPECT_EQ(t.con.keys_read(), 0u);
}

TEST(Timewarp, EnteringWithTwentyUnitsGivesOneGuess) {
    for (const char* keys : {"4\r", "6\r"}) {
        Warp t(keys, 20, 4);
        ASSERT_TRUE(t.go());
        EXPECT_EQ(t.g.st.fuel, 0);
        EXPECT_EQ(t.row(22), keys[0] == '4' ? "                You did it!" : "                No good!");
    }
}

// A warp entered on the last fuel, with no guess left or after the one
// guess the tank allows, ends the trip dry.
TEST(Timewarp, AWarpOnTheLastFuelEndsTheTripDry) {
    for (std::int16_t fuel : {std::int16_t{10}, std::int16_t{20}}) {
        Trip t("\r6\r");
        t.sound(false);
        t.g.st.dist = 200;
        t.g.st.fuel = fuel;
        t.draws({10, 1, 6});
        ASSERT_TRUE(t.run([](Game& g) { g.travel(); }));
        EXPECT_EQ(t.g.st.dist, 200);
        EXPECT_EQ(t.g.st.fuel, 0);
        EXPECT_EQ(t.con.keys_read(), fuel == 10 ? 1u : 3u);
        EXPECT_EQ(t.row(3), "Oh no!  You are out of fuel.");
        EXPECT_EQ(t.row(20), "You had 20 million miles to go.");
    }
}

TEST(Timewarp, EffectsInOrder) {
    Warp t("2\r8\r", 400, 8);
    t.sound(true);
    ASSERT_TRUE(t.go());
    EXPECT_EQ(untimed(t.con.tones().log()),
              untimed({sound::timewarpsnd, sound::whirl, sound::whirl, sound::outwarpsnd}));
}

// The good news of a right guess stands with the fuel line until the wheel
// goes on: 2 s (after the way-out effect, with sound on) before the next spin
// prompt clears row 22. On the last fuel the out-of-fuel screen's own 5 s
// pause shows it, with nothing added.
struct HoldCase {
    const char* name;
    bool sound;
    std::int16_t fuel;
    const char* keys;         // the spin, then the guesses
    const char* fuel_line;    // row 20 while the news stands
    console::Micros shown_at;  // when the news appears (sound off)
    console::Micros stands;    // how long it stands
    const char* then;         // what is on the screen when it goes
};

const HoldCase kHoldCases[] = {
    {"right_first", false, 400, "\r7\r", "You have 380 units of fuel", 2'000'000, 2'000'000,
     "Press ENTER to spin cosmic wheel"},
    {"right_first_with_sound", true, 400, "\r7\r", "You have 380 units of fuel", -1, 2'000'000,
     "Press ENTER to spin cosmic wheel"},
    {"wrong_then_right", false, 400, "\r3\r7\r", "You have 370 units of fuel", 2'500'000, 2'000'000,
     "Press ENTER to spin cosmic wheel"},
    {"wrong_then_right_with_sound", true, 400, "\r3\r7\r", "You have 370 units of fuel", -1, 2'000'000,
     "Press ENTER to spin cosmic wheel"},
    {"right_on_the_last_fuel", false, 20, "\r7\r", "You have 0 units of fuel", 2'000'000, 5'000'000,
     "Oh no!  You are out of fuel."},
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class WarpHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(WarpHold, TheGoodNewsStandsUntilTheWheelGoesOn) {
    const HoldCase& c = GetParam();
    Trip t(c.keys);
    t.keep_frames();
    t.sound(c.sound);
    t.g.st.dist = 200;
    t.g.st.fuel = c.fuel;
    t.draws({10, 1, 7, 4, 5});  // a spin of 10, the warp, 7 to guess, two eras
    t.run([](Game& g) { g.travel(); });

    const auto& shots = t.frames;
    const auto news = [](const Frame& f) { return f.row(22) == "                You did it!"; };
    auto first = std::find_if(shots.begin(), shots.end(), news);
    ASSERT_NE(first, shots.end()) << "the good news never showed";
    const console::Micros shown = first->at;
    auto gone = std::find_if_not(first, shots.end(), news);
    const console::Micros left = gone == shots.end() ? t.con.now() : gone->at;
    for (auto f = first; f != gone; ++f)
        EXPECT_EQ(f->row(20), "                " + std::string(c.fuel_line)) << "at " << f->at;
    EXPECT_EQ(left - shown, c.stands);

    if (c.sound) {
        // The news comes when the way-out effect ends, and the speaker is
        // silent while it stands.
        const auto& log = t.con.tones().log();
        const auto out = timed(sound::outwarpsnd);
        ASSERT_GE(log.size(), out.size());
        const std::size_t from = log.size() - out.size();
        std::vector<Step> want = out;
        for (Step& step : want) step.at -= out.front().at;
        EXPECT_EQ(shape(log, from), want);
        const console::Micros out_start = log[from].at - out.front().at;
        EXPECT_EQ(shown, out_start + duration_of(sound::outwarpsnd));
        EXPECT_LE(log.back().at, shown);
    } else {
        EXPECT_EQ(shown, c.shown_at);
        EXPECT_TRUE(t.con.tones().log().empty());
    }
    const std::string screen = t.con.screen().dump();
    EXPECT_NE(screen.find(c.then), std::string::npos) << screen;
    if (gone != shots.end()) {
        EXPECT_EQ(gone->row(22), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Timewarp, WarpHold, ::testing::ValuesIn(kHoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Year, EveryEraLineFitsItsRowAndKeepsItsForm) {
    std::set<std::string_view> years;
    for (std::size_t i = 0; i < kEras.size(); ++i) {
        Trip t;
        t.draws({static_cast<int>(i) + 1});
        t.con.gotoxy(10, 12);
        t.g.year();
        std::string line = t.row(12);
        EXPECT_EQ(line, "         ** The year is " + std::string(kEras[i].year) + " - " +
                            std::string(kEras[i].event) + " **");
        EXPECT_EQ(t.row(13), "") << "wrapped: " << line;
        years.insert(kEras[i].year);
    }
    const char* quoted[] = {"1943", "46 B C", "1933", "1862", "1348", "60 A D", "330 B C",
                            "1400", "1492", "440", "210 B C", "1520", "330 B C", "1961",
                            "1917", "1903", "1879", "1927", "1969", "1889"};
    for (std::size_t i = 0; i < kEras.size(); ++i) EXPECT_EQ(kEras[i].year, quoted[i]) << i + 1;
}

// Across warps, all twenty eras show before any shows again.
TEST(Year, AllTwentyErasBeforeARepeat) {
    Trip t;
    t.sound(false);
    std::vector<std::string> seen;
    int guess = 0;
    std::string pending;
    // Each warp hides 10 and is guessed 1, 2, ... 10: ten eras per warp.
    t.con.on_key_needed([&]() -> std::optional<int> {
        if (pending.empty()) {
            seen.push_back(t.row(12));
            pending = std::to_string(guess++ % 10 + 1) + "\r";
        }
        int k = pending.front() == '\r' ? 13 : pending.front();
        pending.erase(0, 1);
        return k;
    });
    for (int warp = 0; warp < 3; ++warp) {
        t.draws({10});
        ASSERT_TRUE(t.run([](Game& g) { g.timewarp(); }));
    }
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.begin() + 20).size(), 20u);
    EXPECT_EQ(std::set<std::string>(seen.begin() + 20, seen.end()).size(), 10u);
    EXPECT_EQ(t.g.st.fuel, 400 - 3 * 110);
}

}  // namespace
}  // namespace voyzen::testing
