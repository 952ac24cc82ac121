// The rules of settlement, written afresh from the table's rules: given the
// finished table as the screen shows it and what the player did (the stake,
// a double, insurance), the outcome line the hand must end with and what it
// does to the bankroll. Amounts are whole cents: insurance is half the bet
// and a blackjack pays three halves of it, each rounded down to a cent; the
// stakes a split truncates are the bet's whole dollars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cardelo/record.h"
#include "table_view.h"

namespace soak::table {

// What the player did in one hand.
struct Decisions {
    std::int64_t stake = 0;  // the accepted bet, in cents
    bool insured = false;   // said yes to insurance
    bool doubled = false;   // doubled the single hand or the first split hand
    bool doubled2 = false;  // doubled the second split hand
    bool split = false;
    std::int64_t bankroll = 0;       // the bankroll at the deal, in cents
    bool split_offered = false;
    bool insurance_offered = false;
    int hits = 0, hits2 = 0;         // hits taken on the single (or first) and the second hand
    int asked = 0, asked2 = 0;       // decisions asked of each hand
};

// Two cards the player may split: equal points, and one rank for ten-point cards.
inline bool is_pair(int a, int b) { return points_of(a) == points_of(b) && (points_of(a) != 10 || a == b); }

struct Verdict {
    std::string line;             // the outcome line expected on row 19
    std::int64_t change = 0;      // what the hand does to the bankroll, in cents
    std::vector<std::string> faults;  // what the table shows against the rules
};

inline std::string with(const char* fmt, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

// A shown total must be the ace rule's total of the cards shown.
inline void check_total(const HandView& h, const char* who, Verdict& v) {
    if (h.total && *h.total != best_total(h.ranks))
        v.faults.push_back(std::string(who) + " total shown " + std::to_string(*h.total) + ", cards make " +
                           std::to_string(best_total(h.ranks)));
}

// The dealer draws below 17 and stands on 17 or more.
inline void check_dealer_draws(const HandView& d, bool stop_at_two, Verdict& v) {
    for (std::size_t k = 1; k < d.ranks.size(); ++k) {
        std::vector<int> prefix(d.ranks.begin(), d.ranks.begin() + static_cast<long>(k));
        if (best_total(prefix) >= 17) v.faults.push_back("dealer drew on " + std::to_string(best_total(prefix)));
    }
    if (!stop_at_two && best_total(d.ranks) < 17 && d.ranks.size() > 1)
        v.faults.push_back("dealer stood on " + std::to_string(best_total(d.ranks)));
}

// The split question comes for every pair the bankroll covers twice; the
// insurance question for every dealer ace against a hand without blackjack.
inline void check_offers(const std::vector<int>& first_two, int dealer_up, bool blackjack, const Decisions& dec, Verdict& v) {
    const bool pair = is_pair(first_two[0], first_two[1]) && dec.bankroll - 2 * dec.stake >= 0;
    if (pair != dec.split_offered) v.faults.push_back(pair ? "a pair without the split question" : "a split offered for no pair");
    if (dec.split) return;
    const bool insure = dealer_up == 0 && !blackjack;
    if (insure != dec.insurance_offered)
        v.faults.push_back(insure ? "a dealer ace without the insurance question" : "insurance offered without a dealer ace");
}

inline Verdict judge_single(const TableView& t, const Decisions& dec) {
    Verdict v;
    const HandView &p = t.player, &d = t.dealer;
    check_total(p, "player", v);
    check_total(d, "dealer", v);
    const int pt = best_total(p.ranks), dt = best_total(d.ranks);
    const std::int64_t ins = dec.insured ? dec.stake / 2 : 0;
    const std::int64_t stake = dec.stake * (dec.doubled ? 2 : 1);
    const bool blackjack = p.ranks.size() == 2 && pt == 21;
    if (p.ranks.size() < 2 || d.ranks.empty()) {
        v.faults.push_back("a hand without its cards");
        return v;
    }
    if (blackjack != (t.banner == "* YOU HAVE BLACKJACK *")) v.faults.push_back("blackjack banner wrong");
    if (p.ranks.size() != static_cast<std::size_t>(2 + dec.hits + dec.doubled))
        v.faults.push_back("the player holds " + std::to_string(p.ranks.size()) + " cards after " +
                           std::to_string(dec.hits) + " hits" + (dec.doubled ? " and a double" : ""));
    check_offers(p.ranks, d.ranks[0], blackjack, dec, v);
    if (dec.insured && (d.ranks[0] != 0 || blackjack)) v.faults.push_back("insurance without a dealer ace");
    const bool dealer_two21 = d.ranks.size() == 2 && dt == 21;
    if (blackjack) {
        if (dec.insured || dec.doubled) v.faults.push_back("a decision on a blackjack");
        const bool peek = points_of(d.ranks[0]) >= 10;
        if (d.ranks.size() != (peek ? 2u : 1u)) v.faults.push_back("dealer drew wrongly against a blackjack");
        if (peek && dealer_two21) {
            v.line = "It is a blackjack push";
        } else {
            v.line = "You win with blackjack";
            v.change = 3 * dec.stake / 2;
        }
        return v;
    }
    if (pt > 21) {
        v.line = with("You bust with %d", pt);
        if (!p.bust) v.faults.push_back("no BUST mark");
        if (!dec.insured) {
            if (d.ranks.size() != 1) v.faults.push_back("dealer drew after a bust without insurance");
            v.change = -stake;
        } else if (d.ranks.size() != 2) {
            v.faults.push_back("insurance after a bust not settled by one dealer card");
        } else if (points_of(d.ranks[1]) == 10) {
            v.change = -(stake - 2 * ins);
            if (t.insurance != "* You win on insurance *") v.faults.push_back("insurance win not shown");
        } else {
            v.change = -(stake + ins);
            if (t.insurance != "* You lose on insurance *") v.faults.push_back("insurance loss not shown");
        }
        return v;
    }
    check_dealer_draws(d, dealer_two21, v);
    if (dealer_two21) {
        v.line = "Dealer wins with blackjack";
        v.change = -dec.stake + 2 * ins;  // a doubled stake loses only the bet
        if (dec.insured && t.insurance != "* You win on insurance *") v.faults.push_back("insurance win not shown");
        if (d.total) v.faults.push_back("a total beside a dealer blackjack");
        return v;
    }
    if (!d.total) v.faults.push_back("no dealer total");
    if (dec.insured && t.insurance != "* You lose on insurance *") v.faults.push_back("insurance loss not shown");
    if (dt > 21) {
        v.line = with("Dealer busts - you win with %d", pt);
        v.change = stake - ins;
        if (!d.bust) v.faults.push_back("no dealer BUST mark");
    } else if (pt > dt) {
        v.line = with("You beat the dealer with %d", pt);
        v.change = stake - ins;
    } else if (dt > pt) {
        v.line = with("Dealer wins with %d", dt);
        v.change = -stake - ins;
    } else {
        v.line = with("It is a push at %d", pt);
        v.change = -ins;
    }
    return v;
}

enum class Result { win, lose, push };

inline Verdict judge_split(const TableView& t, const Decisions& dec) {
    Verdict v;
    const HandView &a = t.player, &b = t.second, &d = t.dealer;
    check_total(a, "first hand", v);
    check_total(b, "second hand", v);
    check_total(d, "dealer", v);
    if (a.ranks.size() < 2 || b.ranks.size() < 2 || d.ranks.empty()) {
        v.faults.push_back("a split without its cards");
        return v;
    }
    if (a.ranks[0] == 0 && (a.ranks.size() != 2 || b.ranks.size() != 2))
        v.faults.push_back("split aces took more than one card each");
    if (a.ranks.size() != static_cast<std::size_t>(2 + dec.hits + dec.doubled))
        v.faults.push_back("the first hand's cards do not follow its hits");
    if (b.ranks.size() != static_cast<std::size_t>(2 + dec.hits2 + dec.doubled2))
        v.faults.push_back("the second hand's cards do not follow its hits");
    if (!dec.split_offered || dec.insurance_offered) v.faults.push_back("a split without its question, or with insurance");
    if (!is_pair(a.ranks[0], b.ranks[0])) v.faults.push_back("a split of no pair");
    const int t1 = best_total(a.ranks), t2 = best_total(b.ranks), dt = best_total(d.ranks);
    const bool plays = t1 <= 21 || t2 <= 21;
    const bool dealer_bj = d.ranks.size() == 2 && dt == 21;
    if (!plays && d.ranks.size() != 1) v.faults.push_back("dealer drew against two busted hands");
    if (plays) check_dealer_draws(d, dealer_bj, v);
    if (plays && !dealer_bj && !d.total) v.faults.push_back("no dealer total");
    if (dealer_bj && d.col55 != "* BLACKJACK *") v.faults.push_back("dealer blackjack not marked");
    const std::int64_t whole = dec.stake - dec.stake % 100;
    const std::int64_t s1 = dec.stake * (dec.doubled ? 2 : 1), s2 = whole * (dec.doubled2 ? 2 : 1);
    auto judge = [&](int total) {
        if (total > 21 || dealer_bj || (dt <= 21 && total < dt)) return Result::lose;
        if (dt > 21 || total > dt) return Result::win;
        return Result::push;
    };
    const Result r1 = judge(t1), r2 = judge(t2);
    struct Row {
        Result a, b;
        const char* line;
    };
    static const Row rows[] = {
        {Result::win, Result::win, "Good job!  You win both hands"},
        {Result::win, Result::lose, "You win first hand but lose second"},
        {Result::lose, Result::win, "You lose first hand but win second"},
        {Result::lose, Result::lose, "Sorry jack!  You lose both hands"},
        {Result::push, Result::push, "It is a push on both hands"},
        {Result::push, Result::win, "You push on the first and win the second"},
        {Result::win, Result::push, "You win the first and push on the second"},
        {Result::push, Result::lose, "You push on the first and lose the second"},
        {Result::lose, Result::push, "You lose the first and push on the second"},
    };
    for (const Row& row : rows)
        if (row.a == r1 && row.b == r2) v.line = row.line;
    auto sign = [](Result r) { return r == Result::win ? 1 : r == Result::lose ? -1 : 0; };
    v.change = dealer_bj ? -whole : sign(r1) * s1 + sign(r2) * s2;
    return v;
}

// The result line of the final tally for a bankroll in cents.
inline std::string tally_line(std::int64_t bankroll) {
    if (bankroll > 50'000) return "You won " + money(bankroll - 50'000);
    if (bankroll >= 500 && bankroll < 50'000) return "You lost " + money(50'000 - bankroll);
    if (bankroll > 0 && bankroll < 500) return "Sorry buddy - you only have " + money(bankroll);
    if (bankroll == 0) return "What a shame - you have lost your shirt!";
    if (bankroll == 50'000) return "You broke even!";
    return "you owe the house " + money(-bankroll);
}

// The band of the final tally the record of play counts, by the same rule.
inline cardelo::Band tally_band(std::int64_t bankroll) {
    if (bankroll > 50'000) return cardelo::Band::won;
    if (bankroll >= 500 && bankroll < 50'000) return cardelo::Band::lost;
    if (bankroll > 0 && bankroll < 500) return cardelo::Band::tapped_out;
    if (bankroll == 0) return cardelo::Band::lost_shirt;
    if (bankroll == 50'000) return cardelo::Band::broke_even;
    return cardelo::Band::owing_house;
}

inline Verdict judge(const TableView& t, const Decisions& dec) {
    return dec.split ? judge_split(t, dec) : judge_single(t, dec);
}

}  // namespace soak::table
