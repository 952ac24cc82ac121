// The alien ship: an approach answered once, then, if the aliens attack, a
// combat of shot against shot until they are destroyed or driven off, or
// the ship is shot down, wrecked or out of fuel.
#include <array>
#include <string_view>

#include "voyzen/core/game.h"
#include "voyzen/events/situation.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {

namespace {

// How the first answer turns out. escape and destroyed end the encounter with no counter changed,
// and warned_escape ends it with one more warning. attack and wounded lead on to the aliens' shot,
// with wounded carrying one hit into the fight.
enum class Approach { escape, warned_escape, attack, wounded, destroyed };

// One outcome of the approach, found by answer key and draw. lo and hi are both inclusive, and
// text entries a row does not fill stay empty and are skipped when printing.
struct ApproachRow {
    char answer;
    std::int16_t lo, hi;  // the draw (of 4, or of 3 for F) this row covers
    Approach result;
    std::array<std::string_view, 4> text;
};

// For each answer the ranges must join without gaps or overlap: 1 to 4 for E, N and R, 1 to 3 for
// F. A gap would end the encounter in silence, and in an overlap the earlier row would win.
constexpr ApproachRow approach_rows[] = {
    {'E', 1, 2, Approach::escape,
     {"You have eluded the alien ship.\n", "You left it behind in a cloud of cosmic dust.\n"}},
    {'E', 3, 4, Approach::attack, {"Watch out !  They are going to shoot at you.\n"}},
    {'N', 1, 2, Approach::escape,
     {"The aliens have sped away.\n", "Relax, space cadet, it was nothing you said.\n"}},
    {'N', 3, 4, Approach::attack, {"Heads up!  You had better duck.\n"}},
    {'R', 1, 2, Approach::warned_escape,
     {"You are not paying attention to the situation.\n", "This is no time to grab the tool box.\n",
      "You have been given a warning from Mission Control.\n", "Luckily for you, the aliens have left.\n"}},
    {'R', 3, 4, Approach::attack, {"Hit the deck!  They are firing.\n"}},
    {'F', 1, 1, Approach::attack, {"You missed!\n", "The aliens dodged your phasers.\n"}},
    {'F', 2, 2, Approach::wounded, {"Good shot!  You clipped the buggers.\n", "But they are a spunky bunch.\n"}},
    {'F', 3, 3, Approach::destroyed,
     {"Bingo - you vaporized the space goons.\n", "That was one fine shot, space cadet.\n"}},
};

constexpr std::array<std::string_view, 4> run_away = {
    "Wait a second - - the aliens are running away!\n",
    "You beat the space goons fair and square.\n",
    "They could not take one more blast of your phasers.\n",
    "And off they fled like the dirty dogs they are.\n",
};

constexpr std::array<std::string_view, 6> tribute = {
    "You have ceased to exist, space cadet.\n",
    "You are gone, but you will not be forgotten.\n",
    "There will be a big parade in your honor.\n",
    "They will put up a statue of you in the park.\n",
    "A school will be named after you.\n",
    "The President will award you the Medal of Honor posthumously.\n",
};

// Returns the first matching row, or nullptr. For example, F with a draw of 2 passes over the 1 to
// 1 row and returns the wounded one.
const ApproachRow* find_row(char answer, std::int16_t draw) {
    for (const ApproachRow& r : approach_rows)
        if (r.answer == answer && draw >= r.lo && draw <= r.hi) return &r;
    return nullptr;
}

}  // namespace

void Game::alien() {
    std::int16_t hitctr = 0;
    if (sound_on()) sound::aliensnd(con);
    lines({"Be careful!  There is an alien ship in the vicinity.\n",
           "Nobody knows what it is up to.\n"});
    // The table and the tests below use upper case only, so the key is converted once here.
    const char ch = events::upper(choice());
    con.gotoxy(1, 9);
    if (ch == 'E' && sound_on()) {
        sound::evadesnd(con);
        con.sleep(1);
    }
    if (ch == 'F' && sound_on()) {
        sound::phasersnd(con);
        con.sleep(1);
    }
    // The draw lands in st.num. F must draw from 3, because a 4 would match none of its rows.
    rnd(ch == 'F' ? 3 : 4);
    const std::int16_t hold = st.num;
    const ApproachRow* row = find_row(ch, hold);
    if (!row) return;  // the table covers every answer and draw
    if (row->result == Approach::wounded && sound_on()) sound::hitsnd(con);
    if (row->result == Approach::destroyed && sound_on()) sound::blowupsnd(con);
    for (std::string_view line : row->text)
        if (!line.empty()) con.puts(line);
    switch (row->result) {
        case Approach::warned_escape: ++st.wrnctr; return;
        case Approach::escape:
        case Approach::destroyed: return;
        case Approach::wounded: hitctr = 1; break;
        case Approach::attack: break;
    }
    alienfire();
    // The aliens' shot may already have ended the trip. Without this test fight() would clear the
    // closing screen and print its opening lines, although its loop would not run.
    if (st.shotdownsw == 0) fight(hitctr);
}

// One shot by the aliens: a draw of 1 or 2 misses, 3 adds one damage, 4 destroys the ship. Nothing
// is returned, so callers read the result from st.dmgctr and st.shotdownsw.
void Game::alienfire() {
    con.sleep(4);
    if (sound_on()) {
        sound::phasaliesnd(con);
        con.sleep(1);
    }
    rnd(4);
    if (st.num <= 2) {
        con.puts("They missed you.\n");
    } else if (st.num == 3) {
        if (sound_on()) sound::damagesnd(con);
        lines({"Boom - you have been hit.\n", "There is damage.\n"});
        ++st.dmgctr;
    } else {
        shotdown();
    }
}

// hitctr comes in as 0, or as 1 if the opening shot wounded the aliens, in which case a single
// further hit drives them off.
void Game::fight(std::int16_t hitctr) {
    std::int16_t blowupsw = 0;
    con.sleep(1);
    con.clrscr();
    con.gotoxy(1, 5);
    lines({"You are in combat with the aliens.\n", "There is no escape now, space cadet.\n"});
    con.sleep(1);
    // Fuel is tested before the shot is paid for, so with 10 units left one more turn is played
    // out in full at 0 before the loop stops.
    while (st.shotdownsw == 0 && blowupsw == 0 && st.dmgctr < 5 && hitctr < 2 && st.fuel > 0) {
        st.fuel = static_cast<std::int16_t>(st.fuel - 10);
        con.gotoxy(26, 20);
        con.clreol();
        con.printf("You have %d units of fuel", st.fuel);
        ask(26, 21, "Press F when ready to fire  ", "Ff");
        if (sound_on()) {
            sound::phasersnd(con);
            con.sleep(1);
        }
        // Only this row is cleared: rows below keep the last turn's text
        // until new text covers it.
        con.gotoxy(1, 9);
        con.clreol();
        rnd(4);
        // alienfire() draws into st.num again, so this shot's own draw is kept in a copy.
        const std::int16_t hold = st.num;
        if (hold <= 2) {
            con.puts("No good!  You missed.\n");
            alienfire();
        } else if (hold == 3) {
            if (sound_on()) sound::hitsnd(con);
            con.puts("You hit the suckers!  But they are still kicking.\n");
            ++hitctr;
            // The second hit gets no return fire, so aliens that are about to flee can no longer
            // damage or destroy the ship.
            if (hitctr < 2) alienfire();
        } else {
            if (sound_on()) sound::blowupsnd(con);
            lines({"Direct hit!\n", "You vaporized the space goons.\n"});
            blowupsw = 1;
        }
    }
    // Only a second hit brings the count to 2. A direct hit sets blowupsw and leaves hitctr alone,
    // so vaporized aliens are not also reported as running away.
    if (hitctr == 2) {
        con.gotoxy(1, 11);
        con.sleep(1);
        put_lines(run_away);
        con.sleep(3);
    }
}

// Shows the closing screen itself, then sets st.shotdownsw, which stops both the combat loop and
// the wheel's loop.
void Game::shotdown() {
    con.sleep(1);
    if (sound_on()) sound::shotdownsnd(con);
    con.clrscr();
    con.gotoxy(1, 3);
    con.puts("Oh no!  You have been vaporized.\n");
    put_lines(tribute);
    closing_line();
    summary();
    st.shotdownsw = 1;
    closing = Closing::shot_down;
}

}  // namespace voyzen
