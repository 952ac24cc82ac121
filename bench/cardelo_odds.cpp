// The blackjack table's figures: many hands through the real game on the
// scripted console, one fixed strategy per run, with the dealer's final
// totals (overall and by up card), the share of pairs and of player
// blackjacks among the first two cards, and the player's return per hand,
// each with its standard error, to be set beside published tables. Each
// strategy is also played on a truly shuffled shoe, as a control.
//
// Goals: on the control, the first cards' shares that the four decks fix;
// on the game's own shoe, what docs/behaviour.md says of it. The rest (the
// returns, the dealer's hands) are reports of play.
//
//   cardelo_odds [hands per run] [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "cardelo/table.h"
#include "cardelo_strategy.h"
#include "odds_tally.h"
#include "support/game_screens.h"
#include "support/scripted.h"
#include "verdict.h"

namespace {

using odds::blackjack::Spot;
using odds::blackjack::Strategy;

constexpr long kDefaultHands = 500'000;
constexpr cardelo::Cents kBet = 1000;  // $10
constexpr std::uint16_t kSeed = 1;
constexpr long kMaxKeys = 100'000;  // keys for one hand before the driver gives up

// The dealer's final hands, in the order of the published tables.
enum Final { k17, k18, k19, k20, k21, kBlackjack, kBust, kFinals };
constexpr const char* kFinalNames[kFinals] = {"17", "18", "19", "20", "21", "blackjack", "bust"};

struct Figures {
    long hands = 0;
    long shoes = 1;
    odds::Share pair;
    odds::Share player_blackjack;
    odds::Share split;
    odds::Mean ret;  // bankroll change per hand, in bets
    // By up card (2 to 11, an ace 11); index 0 sums them all.
    std::array<std::array<long, kFinals>, 12> dealer{};
    std::array<long, 12> dealer_hands{};
    double seconds = 0.0;
};

// One measured run: a fresh table, the fixed bet, and the bankroll set back
// to the stake before every bet so that it never runs out (the shoe goes on
// from hand to hand as at a real table).
//
// With `fair_shoe` the draws are forced to follow a true shuffle of the 208
// cards, as a control: the game's own shoe counts upward from a drawn card
// to the next one not yet dealt, which favours the cards just above those
// already out, and those are mostly of the same rank.
class Run {
public:
    Run(const Strategy& strategy, long hands, bool fair_shoe)
        : strategy_(strategy), target_(hands), fair_(fair_shoe), shuffler_(kSeed) {
        con_.srand(kSeed);
        game_.t.s = 'n';
        con_.on_key_needed([this] { return next_key(); });
    }

    Figures play() {
        game_.begin();
        game_.play();
        if (fig_.hands != target_) throw std::runtime_error("the table closed early:\n" + con_.dump());
        return fig_;
    }

private:
    bool on_screen(const char* text) const { return con_.dump().find(text) != std::string::npos; }

    std::optional<int> next_key() {
        if (++keys_ > kMaxKeys) throw std::runtime_error("a hand that never ends:\n" + con_.dump());
        if (pending_.empty()) pending_ = answer();
        const char c = pending_.front();
        pending_.erase(0, 1);
        return c == '\r' ? console::kEnter : static_cast<unsigned char>(c);
    }

    // Reads the prompt and answers it.
    std::string answer() {
        using screens::Prompt;
        const cardelo::Table& t = game_.t;
        switch (screens::prompt_of(screens::Game::table, con_)) {
            case Prompt::bet:
                if (seated_) record_hand();
                seated_ = true;
                game_.t.bkrl = cardelo::kStake;
                if (fair_) stack_shoe();
                last_crdctr_ = t.crdctr;
                return fig_.hands >= target_ ? "999\r" : "10\r";
            case Prompt::split: return strategy_.split(t.pts[0], t.pts[2]) ? "y" : "n";
            case Prompt::insurance: return "n";
            case Prompt::stand_hit_double: return std::string(1, strategy_.play(spot(true)));
            case Prompt::stand_hit: return std::string(1, strategy_.play(spot(false)));
            default: throw std::runtime_error("no answer for this screen:\n" + con_.dump());
        }
    }

    // Keeps the forced draws equal to the rest of a shuffled shoe. The
    // cards left when the dealer reshuffles open the new shoe (their draws
    // are already queued), followed by the others in shuffled order.
    void stack_shoe() {
        console::ForcedRandom& random = con_.random();
        const bool new_shoe = order_.empty() || game_.t.crdctr >= cardelo::kReshuffleAt;
        if (!new_shoe) return;
        const std::size_t left = std::min(random.forced_left(), order_.size());
        std::vector<int> next(order_.end() - static_cast<std::ptrdiff_t>(left), order_.end());
        std::vector<bool> queued(cardelo::kShoeSize + 1, false);
        for (int n : next) queued[static_cast<std::size_t>(n)] = true;
        std::vector<int> rest;
        for (int n = 1; n <= cardelo::kShoeSize; ++n)
            if (!queued[static_cast<std::size_t>(n)]) rest.push_back(n);
        std::shuffle(rest.begin(), rest.end(), shuffler_);
        for (int n : rest) random.force(n - 1);  // rnd gives the card number rand() % 208 + 1
        next.insert(next.end(), rest.begin(), rest.end());
        order_ = std::move(next);
    }

    // The hand being decided: the plain hand or a split's first hand by the
    // table's totals, a split's second hand by the total shown beside it.
    Spot spot(bool can_double) const {
        const cardelo::Table& t = game_.t;
        Spot s{t.p_hd, t.p_ta > 0, t.pts[2], can_double};
        for (int r = 1; r <= 18; ++r) {
            if (con_.text(19, r, 12) != "Second hand:") continue;
            if (std::sscanf(con_.text(55, r, 10).c_str(), "* %d *", &s.total) != 1)
                throw std::runtime_error("no total beside the second hand:\n" + con_.dump());
        }
        return s;
    }

    // The hand just settled, read at the next bet prompt.
    void record_hand() {
        const cardelo::Table& t = game_.t;
        keys_ = 0;
        ++fig_.hands;
        if (t.crdctr < last_crdctr_) ++fig_.shoes;
        fig_.ret.add(static_cast<double>(t.bkrl - cardelo::kStake) / static_cast<double>(kBet));
        const bool blackjack = t.bjsw == 1;
        fig_.player_blackjack.add(blackjack);
        fig_.pair.add(t.pts[0] == t.pts[1] && (t.pts[0] != 10 || t.crd[0][0] == t.crd[1][0]));
        fig_.split.add(on_screen("First hand:"));

        // The dealer's hand counts when it was played out: the player had no
        // blackjack (then the dealer draws one card or none) and did not
        // leave the dealer without a hand to beat.
        if (blackjack) return;
        const bool dealer_bj = on_screen("HAS BLACKJACK") || on_screen("* BLACKJACK *");
        if (!dealer_bj && t.d_hd < 17) return;
        const Final f = dealer_bj ? kBlackjack : t.d_hd > 21 ? kBust : static_cast<Final>(t.d_hd - 17);
        for (int up : {0, static_cast<int>(t.pts[2])}) {
            ++fig_.dealer[static_cast<std::size_t>(up)][f];
            ++fig_.dealer_hands[static_cast<std::size_t>(up)];
        }
    }

    const Strategy& strategy_;
    const long target_;
    const bool fair_;
    std::mt19937 shuffler_;
    std::vector<int> order_;  // the shoe being dealt, when it is stacked
    console::ScriptedConsole con_;
    cardelo::Game game_{con_};
    std::string pending_;
    long keys_ = 0;  // keys typed in this hand
    bool seated_ = false;
    int last_crdctr_ = 0;
    Figures fig_;
};

// The four decks as a shuffle deals them: 13 ranks of 16 cards, an ace
// counting 11 and a ten, jack, queen and king 10; a pair is two cards of
// one rank. The exact shares of the first two cards (and of the dealer's
// card after them) of a shoe in random order. The reshuffle mark cuts each
// shoe where the cards dealt put it, which moves these shares by far less
// than three standard errors of a run of the default size.
constexpr int kRanks = 13;
constexpr double kPerRank = 16.0;
constexpr double kCards = kRanks * kPerRank;
int rank_points(int rank) { return rank == 0 ? 11 : std::min(rank + 1, 10); }  // 0 ace, 1 two, ..., 12 king

double exact_pair() { return kRanks * kPerRank * (kPerRank - 1) / (kCards * (kCards - 1)); }

double exact_blackjack() {
    double p = 0.0;
    for (int a = 0; a < kRanks; ++a)
        for (int b = 0; b < kRanks; ++b)
            if (rank_points(a) + rank_points(b) == 21) p += kPerRank * kPerRank / (kCards * (kCards - 1));
    return p;
}

// Pairs the strategy splits against the dealer's card, which comes third.
double exact_split(const Strategy& strategy) {
    double p = 0.0;
    for (int pair = 0; pair < kRanks; ++pair)
        for (int up = 0; up < kRanks; ++up) {
            const double ups = up == pair ? kPerRank - 2 : kPerRank;
            if (strategy.split(rank_points(pair), rank_points(up)))
                p += kPerRank * (kPerRank - 1) * ups / (kCards * (kCards - 1) * (kCards - 2));
        }
    return p;
}

// What docs/behaviour.md says of the game's own shoe: the share of pairs,
// and what a basic-strategy player gives up against a shuffled shoe.
constexpr double kDocumentedPair = 0.089;
constexpr double kDocumentedBasicCost = -0.0085;  // return per hand, own shoe less the shuffle, in bets

struct Row {
    std::string figure;
    std::string measured;
    std::string goal;     // empty: a report
    std::string against;  // where the goal comes from
    bool pass = true;
    std::string verdict() const { return goal.empty() ? "report" : bench::verdict(pass); }
};

// One line per figure: measured, goal, verdict (or "report") and what the
// goal stands on.
void print_rows(const std::vector<Row>& rows, int width) {
    // A cell with a "±" takes one byte more than it shows.
    std::printf("  %-*s  %15s  %17s  %-7s  %s\n", width, "figure", "measured", "goal (\u00b1 3 se)", "verdict", "goal from");
    for (const Row& r : rows)
        std::printf("  %-*s  %16s  %18s  %-*s%s\n", width, r.figure.c_str(), r.measured.c_str(),
                    r.goal.empty() ? "none" : r.goal.c_str(), r.against.empty() ? 0 : 9, r.verdict().c_str(),
                    r.against.c_str());
}

Row share_row(const char* figure, const odds::Share& s, double goal, const char* against) {
    Row r{figure, odds::percent(s) + " %", "", "", true};
    if (against == nullptr) return r;
    r.goal = odds::tolerance(goal, odds::share_se(goal, s.n)) + " %";
    r.against = against;
    r.pass = odds::meets(s, goal);
    return r;
}

void print_dealer(const Figures& f) {
    std::printf("  Dealer's final hand (a report: no goal), over the %s hands the dealer played out (not those\n"
                "  after a player blackjack, where the dealer draws one card or none, nor those the player lost\n"
                "  by a bust):\n",
                odds::count(f.dealer_hands[0]).c_str());
    std::printf("  %-5s %9s", "up", "hands");
    for (const char* name : kFinalNames) std::printf(" %13s", name);
    std::printf("\n  ");
    odds::rule(15 + 14 * kFinals);
    for (int up : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}) {
        const auto i = static_cast<std::size_t>(up);
        if (up == 0) {
            std::printf("  ");
            odds::rule(15 + 14 * kFinals);
        }
        const std::string label = up == 0 ? "all" : up == 11 ? "A" : std::to_string(up);
        std::printf("  %-5s %9s", label.c_str(), odds::count(f.dealer_hands[i]).c_str());
        const long n = f.dealer_hands[i];
        for (int k = 0; k < kFinals; ++k) {
            odds::Share s{f.dealer[i][static_cast<std::size_t>(k)], n};
            std::printf(" %13s", odds::percent(s).c_str());
        }
        std::printf("\n");
    }
}

const char* shoe_name(bool fair) { return fair ? "a true shuffle (control)" : "the game's own shoe"; }

// The run's figures with their goals: the first cards' shares are exact on
// the control; on the game's shoe only the pairs have a documented figure.
std::vector<Row> run_rows(const Strategy& strategy, bool fair, const Figures& f) {
    std::vector<Row> rows;
    rows.push_back({"Player's return per hand", odds::percent(f.ret.mean(), f.ret.se()) + " %", "", "", true});
    rows.push_back(share_row("Player blackjack (first two cards)", f.player_blackjack, exact_blackjack(),
                             fair ? "2\u00b716\u00b764 / (208\u00b7207): an ace and a ten-point card" : nullptr));
    rows.push_back(share_row("First two cards a pair", f.pair, fair ? exact_pair() : kDocumentedPair,
                             fair ? "13\u00b716\u00b715 / (208\u00b7207): two cards of one rank" : "docs/behaviour.md, the shoe's walk"));
    rows.push_back(share_row("Pairs split", f.split, exact_split(strategy),
                             fair ? "the pairs it splits against the card dealt third" : nullptr));
    return rows;
}

void print_run(const Strategy& strategy, bool fair, const Figures& f) {
    const std::string title = std::string(strategy.name()) + ", " + shoe_name(fair);
    std::printf("\n%s\n", title.c_str());
    odds::rule(static_cast<int>(title.size()));
    std::printf("  %s hands from %s shoes, %.1f s (the return in %% of the bet)\n", odds::count(f.hands).c_str(),
                odds::count(f.shoes).c_str(), f.seconds);
    print_rows(run_rows(strategy, fair, f), 34);
    print_dealer(f);
}

}  // namespace

int main(int argc, char** argv) {
    const long hands = odds::take_count(argc, argv, kDefaultHands, "hands per run");
    const odds::blackjack::AlwaysStand stand;
    const odds::blackjack::BasicStrategy basic;
    struct Entry {
        const char* bench;
        const Strategy* strategy;
        bool fair;
        std::optional<Figures> figures;
    };
    std::vector<Entry> runs = {{"cardelo/AlwaysStand", &stand, false, {}},
                               {"cardelo/BasicStrategy", &basic, false, {}},
                               {"cardelo/AlwaysStand/TrueShuffle", &stand, true, {}},
                               {"cardelo/BasicStrategy/TrueShuffle", &basic, true, {}}};
    bool failed = false;
    for (Entry& e : runs)
        bench::register_play(e.bench, hands, e.figures, failed,
                             [&e, hands] { return std::make_unique<Run>(*e.strategy, hands, e.fair)->play(); });
    if (!bench::run_benchmarks(argc, argv)) return 1;

    std::printf("\ncardelo: %s hands per run at a fixed bet of $%.0f; the bankroll is set back to $%.0f before\n"
                "every bet, so it never runs out and doubling is always offered; the shoe carries on between hands.\n"
                "Insurance is never taken. Figures are percentages with their standard error (\u00b1), each hand\n"
                "counted once as if independent; a split pair is one hand. Each strategy is played on the game's own\n"
                "shoe and, as a control, on a shoe whose draws are forced to follow a true shuffle. Each figure\n"
                "has its goal and verdict: on the control, the shares that four decks fix; on the game's own\n"
                "shoe, what docs/behaviour.md says of it; the others are reports of play, with no goal.\n",
                odds::count(hands).c_str(), static_cast<double>(kBet) / 100, static_cast<double>(cardelo::kStake) / 100);
    for (const Entry& e : runs)
        if (e.figures) print_run(*e.strategy, e.fair, *e.figures);

    // What the game's shoe costs each strategy against the shuffle: the
    // difference of two independent runs, with the standard error of the
    // difference. Only the basic strategy's has a documented figure.
    std::printf("\nThe game's own shoe against a true shuffle: return per hand, own shoe less the shuffle, in %% of the bet\n");
    odds::rule(100);
    std::vector<Row> costs;
    for (const Entry& own : runs) {
        if (own.fair || !own.figures) continue;
        for (const Entry& fair : runs) {
            if (!fair.fair || fair.strategy != own.strategy || !fair.figures) continue;
            const odds::Mean& a = own.figures->ret;
            const odds::Mean& b = fair.figures->ret;
            const double diff = a.mean() - b.mean();
            const double se = std::sqrt(a.se() * a.se() + b.se() * b.se());
            const bool documented = own.strategy == &basic;
            Row r{std::string(documented ? "basic strategy" : "always stand") + ": the shoe's cost",
                  odds::percent(diff, se) + " %", "", "", true};
            if (documented) {
                r.goal = odds::tolerance(kDocumentedBasicCost, se) + " %";
                r.against = "docs/behaviour.md, the shoe's walk";
                r.pass = odds::within_three(diff, kDocumentedBasicCost, se);
            }
            costs.push_back(r);
        }
    }
    print_rows(costs, 34);

    // The headline figures side by side, each with its verdict from above.
    std::printf("\nAt a glance (%% with standard error)\n");
    odds::rule(36);
    std::printf("  %-16s %-26s %-22s %-22s %s\n", "strategy", "shoe", "   return/hand", "   blackjack", "   pair");
    for (const Entry& e : runs) {
        if (!e.figures) continue;
        const std::vector<Row> rows = run_rows(*e.strategy, e.fair, *e.figures);
        std::printf("  %-16s %-26s", e.strategy == &stand ? "always stand" : "basic strategy", shoe_name(e.fair));
        for (std::size_t i = 0; i < 3; ++i)
            std::printf(" %16s %-*s", rows[i].measured.c_str(), i < 2 ? 6 : 0, rows[i].verdict().c_str());
        std::printf("\n");
    }
    return failed ? 1 : 0;
}
