// The two fixed ways of playing a hand that the blackjack figures are
// taken with: always stand, and the standard basic strategy for a shoe of
// four or more decks where the dealer stands on soft 17 and doubling is
// allowed on any two cards and after a split (no surrender).
#pragma once

#include <algorithm>

namespace odds::blackjack {

// What the table knows when a decision is asked for. Up cards and pair
// cards are counted as the game counts them: 2 to 10, an ace 11.
struct Spot {
    int total = 0;
    bool soft = false;   // an ace still counts as 11
    int up = 0;          // the dealer's first card
    bool can_double = false;
};

class Strategy {
public:
    virtual ~Strategy() = default;
    virtual const char* name() const = 0;
    virtual bool split(int pair_points, int up) const = 0;
    // 's', 'h' or 'd' (only when the spot allows doubling).
    virtual char play(const Spot& spot) const = 0;
};

class AlwaysStand : public Strategy {
public:
    const char* name() const override { return "Always stand (never split, double or insure)"; }
    bool split(int, int) const override { return false; }
    char play(const Spot&) const override { return 's'; }
};

// The published table, one row per total or pair and one column per up
// card: 2 3 4 5 6 7 8 9 10 A. H hit, S stand, D double (else hit), X double
// (else stand), Y split, N keep the pair.
class BasicStrategy : public Strategy {
public:
    const char* name() const override { return "Basic strategy (4+ decks, dealer stands on soft 17, double any two, double after split)"; }

    bool split(int pair_points, int up) const override {
        const Row& row = find(kPairs, pair_points);
        return row.moves[column(up)] == 'Y';
    }

    char play(const Spot& s) const override {
        const Row& row = s.soft ? find(kSoft, std::clamp(s.total, 12, 19)) : find(kHard, std::clamp(s.total, 8, 17));
        switch (row.moves[column(s.up)]) {
            case 'D': return s.can_double ? 'd' : 'h';
            case 'X': return s.can_double ? 'd' : 's';
            case 'S': return 's';
            default: return 'h';
        }
    }

private:
    struct Row {
        int key;
        const char* moves;
    };
    static int column(int up) { return std::clamp(up, 2, 11) - 2; }
    template <std::size_t N>
    static const Row& find(const Row (&rows)[N], int key) {
        for (const Row& r : rows)
            if (r.key == key) return r;
        return rows[N - 1];
    }

    //                                 2 3 4 5 6 7 8 9 T A
    static constexpr Row kHard[] = {{8, "HHHHHHHHHH"},    // 8 or less
                                    {9, "HDDDDHHHHH"},
                                    {10, "DDDDDDDDHH"},
                                    {11, "DDDDDDDDDH"},
                                    {12, "HHSSSHHHHH"},
                                    {13, "SSSSSHHHHH"},
                                    {14, "SSSSSHHHHH"},
                                    {15, "SSSSSHHHHH"},
                                    {16, "SSSSSHHHHH"},
                                    {17, "SSSSSSSSSS"}};  // 17 or more
    static constexpr Row kSoft[] = {{12, "HHHHHHHHHH"},   // two aces kept together
                                    {13, "HHHDDHHHHH"},
                                    {14, "HHHDDHHHHH"},
                                    {15, "HHDDDHHHHH"},
                                    {16, "HHDDDHHHHH"},
                                    {17, "HDDDDHHHHH"},
                                    {18, "SXXXXSSHHH"},
                                    {19, "SSSSSSSSSS"}};  // 19 or more
    static constexpr Row kPairs[] = {{2, "YYYYYYNNNN"},
                                     {3, "YYYYYYNNNN"},
                                     {4, "NNNYYNNNNN"},
                                     {5, "NNNNNNNNNN"},
                                     {6, "YYYYYNNNNN"},
                                     {7, "YYYYYYNNNN"},
                                     {8, "YYYYYYYYYY"},
                                     {9, "YYYYYNYYNN"},
                                     {10, "NNNNNNNNNN"},
                                     {11, "YYYYYYYYYY"}};
};

}  // namespace odds::blackjack
