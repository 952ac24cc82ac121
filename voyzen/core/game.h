// One trip from Earth to Mars. The routines are members of one class that
// holds the console; a fresh object is a fresh trip. They are defined across
// files by subject: core/ for the flow of the trip, events/ for the
// situations a spin presents.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "console/console.h"
#include "voyzen/core/record.h"
#include "voyzen/core/state.h"

namespace voyzen {

class Game {
public:
    explicit Game(console::Console& con) : con(con) {}

    // The program: bell, seed, title, launch, trip, 3 s.
    void main();

    // Start-up and launch
    void intro();
    void begin();
    void instruct();

    // The cosmic wheel
    void travel();
    void wheel();
    char quit();
    void quitend();

    // Dispatch and the action prompt
    void action(std::int16_t m, std::int16_t h);
    char choice();
    void snooze();
    void meditation();

    // Closing screens
    void damagend();
    void warningend();
    void fuelend();
    void marsend();
    // The spins line and the distance-to-go line, at the cursor.
    void summary();
    // "But . . . THIS MISSION IS OVER!" with its empty row.
    void closing_line();

    // Fueling station and time warp
    void station();
    void stationblast();
    void timewarp();
    void year();

    // Hazards
    void moon();
    void meteor();
    void radiation();
    void dust();
    void junk();
    void magnetic();
    // Sights
    void dipper();
    void jupiter();
    void alpha();
    void star();
    void saturn();
    void nova();
    // Breakdowns
    void computer();
    void radio();
    // The alien encounter
    void alien();
    void fight(std::int16_t hitctr);
    void alienfire();
    void shotdown();

    // Chance
    void rnd(std::int16_t high);
    void checkrnd();
    void checkrnd2();

    bool sound_on() const { return st.s == 'Y' || st.s == 'y'; }
    // Writes lines with puts, each followed by an empty row.
    void lines(std::initializer_list<std::string_view> text);

    TripState st;
    console::Console& con;
    // The closing screen shown last, for the record of play.
    Closing closing = Closing::none;

    // ---- core: helpers of the trip's flow ----
    // The prompt pattern: clear the row from `col`, wait 500 ms, print the
    // prompt at (col,row), read one key; repeat until it is in `accepted`.
    char ask(int col, int row, const char* prompt, std::string_view accepted);
    // The distance-to-go line alone, at the cursor (one of three forms or
    // nothing).
    void distance_line();
    // A closing screen's text from (1,row): headline, verse, closing line.
    void closing_text(int row, std::string_view headline,
                      std::span<const std::string_view> verse);
    // Writes each line with puts (a line of table data).
    void put_lines(std::span<const std::string_view> text);
};

}  // namespace voyzen
