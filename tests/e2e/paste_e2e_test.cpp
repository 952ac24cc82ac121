// A 1 MiB paste at the first question of each game: the game keeps at most
// 15 of its keys, refuses those, and then the next key typed answers.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "paste.h"
#include "pty_session.h"

namespace e2e::games {
namespace {

struct PasteCase {
    const char* what;
    const std::string& program;
    Question question;
};
void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.what; }

constexpr std::size_t kMiB = 1 << 20;

class Paste : public testing::TestWithParam<PasteCase> {};

TEST_P(Paste, AtTheFirstQuestionLeavesAtMostFifteenRefusalsThenTheNextKeyAnswers) {
    const PasteCase& c = GetParam();
    Session g({c.program});
    const PasteOutcome out = paste_at(g, c.question, kMiB);
    ASSERT_TRUE(out.asked) << g.dump();
    ASSERT_TRUE(out.settled) << "still refusing keys after " << out.refusals << " refusals\n" << g.dump();
    // Once the paste is read: the refusal under way then, and one for each
    // of the 15 keys that waited.
    EXPECT_LE(out.refusals_after, 16) << out.refusals << " in all";
    EXPECT_GE(out.refusals, 1);
    EXPECT_TRUE(out.answered) << "the key typed after the paste did not answer\n" << g.dump();
    EXPECT_GE(g.bells(), 2) << "the greeting, and one bell for the run of dropped keys";
    g.send_signal(SIGTERM);
    const auto exit = g.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 128 + SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Paste,
    testing::Values(PasteCase{"voyzen", kVoyzen,
                              {23, 21, "Do you want instructions?  Y or N  ", 35, "n", "Do you want sound effects?"}},
                    PasteCase{"cardelo", kCardelo,
                              {23, 23, "Do you want instructions?  Y or N  ", 35, "n", "Do you want sound effects?"}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace e2e::games
