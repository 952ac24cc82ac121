// The final tally: the bankroll against the $500 the player sat down with.
#include "cardelo/sounds.h"
#include "cardelo/table.h"

namespace cardelo {

namespace {

struct Line {
    int col;
    int row;
    const char* text;  // may hold one %s for the amount of the band
};

// One band of the final bankroll, its sound and its lines.
struct Tally {
    Band band;
    bool (*holds)(Cents bkrl);
    void (*sound)(console::Console&);
    Cents (*amount)(Cents bkrl);
    Line lines[3];
};

constexpr Tally kBands[] = {
    {Band::won, [](Cents b) { return b > kStake; }, sound::winfinsnd, [](Cents b) { return b - kStake; },
     {{28, 9, "Come back again hotshot!"}, {34, 15, "You won $%s"}, {}}},
    {Band::lost, [](Cents b) { return b >= kMinBet && b < kStake; }, sound::losfinsnd, [](Cents b) { return kStake - b; },
     {{29, 9, "Better luck next time!"}, {34, 15, "You lost $%s"}, {}}},
    {Band::tapped_out, [](Cents b) { return b > 0 && b < kMinBet; }, sound::brokesnd, [](Cents b) { return b; },
     {{24, 9, "Sorry buddy - you only have $%s"},
      {27, 12, "Not enough for the minimum bet!"},
      {25, 15, "You are just about tapped out, friend."}}},
    {Band::lost_shirt, [](Cents b) { return b == 0; }, sound::brokesnd, [](Cents) { return Cents{0}; },
     {{18, 9, "What a shame - you have lost your shirt!"}, {30, 15, "You are totally broke!"}, {}}},
    {Band::broke_even, [](Cents b) { return b == kStake; }, nullptr, [](Cents) { return Cents{0}; },
     {{33, 12, "You broke even!"}, {}, {}}},
    // Insurance lost on top of a lost bet can leave the player owing money.
    {Band::owing_house, [](Cents b) { return b < 0; }, sound::brokesnd, [](Cents b) { return -b; },
     {{21, 9, "Ouch - you owe the house $%s on top of it all!"}, {}, {}}},
};

}  // namespace

void Game::finish() {
    con.clrscr();
    for (const Tally& band : kBands) {
        if (!band.holds(t.bkrl)) continue;
        session.band = band.band;
        if (band.sound != nullptr && sound_on()) band.sound(con);
        for (const Line& line : band.lines) {
            if (line.text == nullptr) continue;
            con.gotoxy(line.col, line.row);
            con.printf(line.text, dollars(band.amount(t.bkrl)).text);  // NOLINT: formats are the table's own
        }
        break;
    }
    con.gotoxy(34, 21);
    con.printf("Bye for now pal!");
    con.sleep(3);
}

}  // namespace cardelo
