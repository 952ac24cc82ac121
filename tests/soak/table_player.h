// A random player at the blackjack table. It reads each prompt off the
// screen and answers it with a legal choice, now and then after a refused
// key or an amount the table must refuse; it keeps its own account of the
// bankroll from the outcomes it sees and checks every hand as it ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cardelo/table.h"
#include "random_player.h"
#include "support/game_screens.h"
#include "table_judge.h"

namespace soak::table {

using screens::bankroll_line;
using screens::Prompt;

struct TablePlayer : RandomPlayer<cardelo::Game> {
    int hand_cap;                   // hands before leaving with 999

    std::int64_t bankroll = 50'000;  // the player's own account, in cents: $500
    int hands = 0;
    int unjudged = 0;
    std::map<std::string, int> paths;  // how often each road of play was taken  // a last hand whose table was never shown whole
    bool left = false;  // bet 999 was accepted

    // The bet just typed and what the table must make of it.
    enum class Expect { nothing, accept, limits, bankroll } expect = Expect::nothing;

    bool in_hand = false;
    Decisions dec;
    std::optional<console::Screen> snapshot;  // the last screen with this hand's outcome
    bool fresh = false;         // this hand's screen has been shown blank on row 19
    bool shuffle_seen = false;  // the four notices before this hand's first card
    bool dry_shuffle = false;   // the notices in the middle of this hand
    int shoe_before = 0;

    std::map<std::string, int> shoe_names;  // names dealt since the shuffle
    int shoe_total = 0;
    bool shoe_known = true;

    TablePlayer(std::int64_t seconds, std::uint32_t seed) : RandomPlayer(seconds, seed, 2'000'000, "xq7 \r\x1b.Z") {
        hand_cap = 1 + static_cast<int>(gen() % 400);
    }

    // Plays one game to its tally; false when it stopped short.
    bool play() {
        if (!run("game")) return false;
        finish();
        return faults.empty();
    }

    void observe(const console::Screen& s) override {
        if (s.line(19).find("* One moment please - time to shuffle *") != std::string::npos) {
            bool cards = false;
            for (int r = 1; r <= 18; ++r) cards = cards || s.line(r).find(" OF ") != std::string::npos;
            (cards ? dry_shuffle : shuffle_seen) = true;
        }
        // The table of this hand: the outcome stands on a row that every
        // hand starts blank, so only a screen after a blank one counts.
        if (!in_hand || s.at(31, 19) == '*') return;
        if (s.at(33, 19) == ' ')
            fresh = true;
        else if (fresh)
            snapshot = s;
    }

    void decide() override {
        const console::Screen& s = con.screen();
        const screens::PromptAt* shown = screens::prompt_shown(screens::Game::table, s);
        if (opening_prompt(shown)) return;
        const Prompt p = shown != nullptr ? shown->id : Prompt::unknown;
        if (p == Prompt::limits) {
            if (expect != Expect::limits) return fault("an amount refused by the limits that should pass them");
            ++paths["refused by the limits"];
            bet();
        } else if (p == Prompt::over_bankroll) {
            if (expect != Expect::bankroll) return fault("an amount refused for the bankroll that it covers");
            ++paths["refused for the bankroll"];
            if (stripped(s.text(33, 22, 40)) != bankroll_line(bankroll)) return fault("bankroll refusal shows the wrong bankroll");
            bet();
        } else if (p == Prompt::bet) {
            if (expect == Expect::limits || expect == Expect::bankroll) return fault("a refused amount was taken");
            if (in_hand) settle(s, true);
            if (!faults.empty()) return;
            if (stripped(s.text(33, 22, 40)) != bankroll_line(bankroll)) return fault("the bet prompt shows the wrong bankroll");
            bet();
        } else if (p == Prompt::split) {
            started();
            dec.split_offered = true;
            pending = junk() + either(chance(60) ? 'y' : 'n');
            dec.split = pending.back() == 'y' || pending.back() == 'Y';
        } else if (p == Prompt::insurance) {
            started();
            dec.insurance_offered = true;
            pending = junk() + either(chance(40) ? 'y' : 'n');
            dec.insured = pending.back() == 'y' || pending.back() == 'Y';
        } else if (p == Prompt::stand_hit_double || p == Prompt::stand_hit) {
            started();
            decision(s, p == Prompt::stand_hit_double);
        } else {
            fault("a prompt the player does not know");
        }
    }

    // Stand, hit or double. Doubling is offered only on a hand's first
    // decision and only when the bankroll covers twice the stake as it
    // stands (after a doubled first split hand, four times the bet).
    void decision(const console::Screen& s, bool may_double) {
        const bool second = dec.split && s.dump().find("Second hand:") != std::string::npos;
        int& asked = second ? dec.asked2 : dec.asked;
        const std::int64_t stake = second && dec.doubled ? 2 * dec.stake : dec.stake;
        const bool first = asked++ == 0;
        if (may_double != (first && bankroll - 2 * stake >= 0))
            return fault(may_double ? "doubling offered where it may not be" : "doubling not offered where it may be");
        const int r = roll(100);
        const char k = !may_double ? (r < 45 ? 's' : 'h') : r < 35 ? 's' : r < 80 ? 'h' : 'd';
        pending = junk() + (!may_double && chance(5) ? "d" : "") + either(k);
        if (k == 'd') (second ? dec.doubled2 : dec.doubled) = true;
        if (k == 'h') ++(second ? dec.hits2 : dec.hits);
    }

    // A prompt of the hand shows the bet was taken.
    void started() {
        if (!in_hand) fault("a hand's prompt without a bet taken");
        expect = Expect::nothing;
    }

    // An amount in cents as typed with two decimals.
    static std::string typed_cents(std::int64_t cents) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(cents / 100),
                      static_cast<long long>(cents % 100));
        return buf;
    }

    void bet() {
        // What is typed, and the amount in cents the table must read from it
        // (none for a line without a number).
        std::string line;
        std::optional<std::int64_t> amount;
        const int r = roll(1000);
        if (hands >= hand_cap || r < 3) {
            line = "999";
            amount = 99'900;
        } else if (r < 500) {
            const int d = 5 + roll(96);
            line = std::to_string(d);
            amount = 100 * d;
        } else if (r < 780) {
            // Dollars and cents; now and then a third decimal, rounded half up.
            const std::int64_t c = 500 + roll(9501);
            line = typed_cents(c);
            amount = c;
            if (chance(30)) {
                const int d = roll(10);
                line += static_cast<char>('0' + d);
                amount = c + (d >= 5 ? 1 : 0);
            }
        } else if (r < 830) {
            line = chance(50) ? "5" : "100";
            amount = line == "5" ? 500 : 10'000;
        } else if (r < 860) {
            const std::int64_t d = bankroll / 100 + 1 + roll(20);
            line = std::to_string(d);
            amount = 100 * d;
        } else if (r < 900) {
            // The bankroll as shown, to the cent.
            line = typed_cents(bankroll);
            amount = bankroll;
        } else {
            struct Entry {
                const char* typed;
                std::optional<std::int64_t> cents;
            };
            static const Entry entries[] = {
                {"4.99", 499},    {"100.01", 10'001}, {"0", 0},           {"3", 300},        {"-20", -2000},
                {"150", 15'000},  {"", std::nullopt}, {"abc", std::nullopt}, {"1e999", std::nullopt},
                {"nan", std::nullopt}, {"99999", 9'999'900}, {"4.75", 475}, {"4.995", 500}, {"4.994", 499},
                {"100.005", 10'001}, {"100.004", 10'000}, {"1e2", 10'000}, {"7.5e0", 750},
                {"99999999999999999999999", INT64_MAX}, {"999.004", 99'900}, {"999.005", 99'901},
            };
            const Entry& e = entries[roll(static_cast<int>(std::size(entries)))];
            line = e.typed;
            amount = e.cents;
        }
        // A line without a number is no bet: the table judges it as nothing.
        const std::int64_t v = amount.value_or(0);
        if (v < 500 || (v > 10'000 && v != 99'900))
            expect = Expect::limits;
        else if (v > bankroll && v != 99'900)
            expect = Expect::bankroll;
        else
            expect = Expect::accept;
        if (expect == Expect::accept && v == 99'900) {
            left = true;
        } else if (expect == Expect::accept) {
            in_hand = true;
            dec = Decisions{};
            dec.stake = v;
            dec.bankroll = bankroll;
            snapshot.reset();
            fresh = false;
            shuffle_seen = dry_shuffle = false;
            shoe_before = shoe_total;
        }
        pending = line + "\r";
    }

    // The hand is over: judge the table as shown against the rules.
    void settle(const console::Screen& s, bool whole) {
        in_hand = false;
        ++hands;
        const TableView view = read_table(s);
        const Verdict v = judge(view, dec);
        for (const auto& f : v.faults) fault(f);
        std::string kind = v.line.substr(0, v.line.find_first_of("0123456789"));
        ++paths[kind];
        if (dec.split) ++paths["split"];
        if (dec.insured) ++paths["insured"];
        if (dec.doubled || dec.doubled2) ++paths["doubled"];
        if (shuffle_seen) ++paths["reshuffle"];
        if (view.outcome != v.line) fault("outcome \"" + view.outcome + "\", the rules give \"" + v.line + "\"");
        bankroll += v.change;
        if (whole && g.t.bkrl != bankroll)
            fault("bankroll " + money(g.t.bkrl) + ", the outcomes add up to " + money(bankroll));
        count_cards(view);
    }

    void count_cards(const TableView& view) {
        if (shuffle_seen) {
            if (shoe_known && shoe_before < cardelo::kReshuffleAt) fault("a reshuffle before the shoe was due");
            shoe_names.clear();
            shoe_total = 0;
            shoe_known = true;
        } else if (shoe_known && shoe_before >= cardelo::kReshuffleAt) {
            fault("no reshuffle with " + std::to_string(shoe_before) + " cards dealt");
        }
        if (dry_shuffle) {
            shoe_known = false;
            shoe_names.clear();
        }
        if (shoe_known) {
            for (const auto& n : view.all_names())
                if (++shoe_names[n] > 4) fault(n + " dealt a fifth time in one shoe");
            shoe_total += static_cast<int>(view.all_names().size());
            if (shoe_total > cardelo::kShoeSize) fault("more cards than the shoe holds");
            if (shoe_total != g.t.crdctr) fault(std::to_string(shoe_total) + " cards shown since the shuffle, counter says " + std::to_string(g.t.crdctr));
        } else {
            shoe_total = g.t.crdctr;
        }
        // No card number twice in the shoe's history.
        std::set<int> numbers;
        const int filled = g.t.check[0] == 0 ? 0 : g.t.counter + 1;
        for (int i = 0; i < filled; ++i)
            if (g.t.check[i] < 1 || g.t.check[i] > cardelo::kShoeSize || !numbers.insert(g.t.check[i]).second)
                fault("card number " + std::to_string(g.t.check[i]) + " twice or out of range in the shoe");
        if (filled != g.t.crdctr) fault("the shoe's history and its counter disagree");
    }

    // The game is over: the last hand, the tally and the way it ended.
    void finish() {
        if (in_hand) {
            if (snapshot) {
                settle(*snapshot, false);
            } else {
                // A split settled without a pause: its table was never shown
                // whole. The bankroll must still be one of its outcomes.
                in_hand = false;
                ++hands;
                ++unjudged;
                const std::int64_t w = dec.stake - dec.stake % 100, s1 = dec.stake * (dec.doubled ? 2 : 1),
                                   s2 = w * (dec.doubled2 ? 2 : 1);
                bool found = false;
                for (std::int64_t c : {s1 + s2, s1 - s2, -s1 + s2, -s1 - s2, std::int64_t{0}, s1, -s1, s2, -s2, -w})
                    found = found || g.t.bkrl == bankroll + c;
                if (!found)
                    fault("the last split's bankroll " + money(g.t.bkrl) + " fits none of its outcomes from " +
                          money(bankroll) + " with a stake of " + money(dec.stake));
                bankroll = g.t.bkrl;
            }
        }
        if (g.t.bkrl != bankroll)
            fault("final bankroll " + money(g.t.bkrl) + ", the outcomes add up to " + money(bankroll));
        if (!(left || bankroll < 500)) fault("the game ended with money and no 999");
        const console::Screen& s = con.screen();
        const std::string expect_line = tally_line(bankroll);
        if (s.dump().find(expect_line) == std::string::npos) fault("the tally lacks \"" + expect_line + "\"");
        if (s.text(34, 21, 16) != "Bye for now pal!") fault("no farewell");
        // What the record of play counts: the hands played and the tally's band.
        if (g.session.hands != hands)
            fault("the record counts " + std::to_string(g.session.hands) + " hands of " + std::to_string(hands));
        if (g.session.band != tally_band(bankroll)) fault("the record counts another band than the tally shows");
    }
};

}  // namespace soak::table
