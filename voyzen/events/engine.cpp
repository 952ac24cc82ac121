// The procedure every table-driven situation follows.
#include "voyzen/events/situation.h"

#include "voyzen/core/game.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::events {

// Chooses the hidden variant. Rule::damage looks only at dmgctr, so zero gives second; otherwise
// the draw is split evenly, 5 giving first and 6 giving second.
char variant(const Situation& s, std::int16_t num, std::int16_t dmgctr) {
    if (s.rule == Rule::damage) return dmgctr > 0 ? s.first : s.second;
    return num < 6 ? s.first : s.second;
}

// Returns the first matching row, so table order would decide between overlapping ranges. Null
// means that no row fits, and present() then leaves both counters alone.
const Outcome* find(const Situation& s, char key, char answer, std::int16_t num) {
    const char a = upper(answer);
    for (const Outcome& o : s.outcomes)
        if (o.variant == key && o.answer == a && num >= o.lo && num <= o.hi) return &o;
    return nullptr;
}

// Does not look at the sound setting, so the caller must. Evading and firing are heard even when
// wrong, with a pause before the damage sound; other answers are silent when right.
void play_outcome(console::Console& con, char answer, bool is_right) {
    switch (upper(answer)) {
        case 'E': sound::evadesnd(con); break;
        case 'F': sound::phasersnd(con); break;
        default:
            if (!is_right) sound::damagesnd(con);
            return;
    }
    if (is_right) return;
    con.sleep(1);
    sound::damagesnd(con);
}

// The draw must come first: the same st.num feeds both variant() and find(). The variant is also
// fixed before dmgctr changes.
void present(Game& g, const Situation& s) {
    g.rnd(10);
    if (s.alarm && g.sound_on()) s.alarm(g.con);
    for (std::string_view line : s.scene) g.con.puts(line);
    const char key = variant(s, g.st.num, g.st.dmgctr);
    const char ch = g.choice();
    g.con.gotoxy(1, 9);
    const Outcome* o = find(s, key, ch, g.st.num);
    if (!o) return;  // every table is complete; a test walks them all
    if (g.sound_on()) play_outcome(g.con, ch, right(o->kind));
    for (int i = 0; i < o->line_count(); ++i) g.con.puts(o->text[i]);
    g.st.dmgctr = static_cast<std::int16_t>(g.st.dmgctr + damage_change(o->kind));
    g.st.wrnctr = static_cast<std::int16_t>(g.st.wrnctr + warning_change(o->kind));
}

namespace table {
// The array is static, so the returned span stays valid after the call. A new Situation must be
// added here by hand to be listed.
std::span<const Situation* const> all() {
    static const Situation* const list[] = {&meteor, &radiation, &dust,  &junk,   &magnetic,
                                            &dipper, &jupiter,   &alpha, &star,   &saturn,
                                            &nova,   &computer,  &radio};
    return list;
}
}  // namespace table

}  // namespace voyzen::events
