/*
 * Checks how a command line is turned into options, and the help, version and seed behaviour that
 * goes with it. A table pairs argument lists with expected results. Each list is laid out like the
 * argv of main, passed to parse_options, and the outcome is flattened by described into one
 * string, so accepted and refused lines are compared in the same way. Separate tests cover a call
 * with no argv, the texts printed for the user, and a fixed seed that outlasts later calls to
 * srand.
 */
#include "console/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/scripted.h"

namespace console {
namespace {

// One row of the table. The pointers are not owned; the rows below fill them from string literals,
// which live as long as the program.
struct OptionCase {
    // Becomes the last part of the test's name through the lambda at the end of the table.
    // Googletest accepts only letters, digits and underscores there and refuses duplicates, so a
    // new row needs its own plain name.
    const char* what;
    // An empty list and a list holding one empty string are different cases: the first yields
    // "play", the second "invalid argument ''".
    std::vector<const char*> args;  // after the program name
    // What the line asks for: "help", "version", "play" or "play seed N"
    // (a seed read before --help shows as "help seed N"), with the
    // journal's modes after it ("play resume", "play replay FILE", "play
    // journals", "play record json", "play no-journal"), else the error.
    const char* yields;
};
// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OptionCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.what; }

// Builds the string in a fixed order, whatever the order on the command line: {"--no-journal",
// "--resume"} gives "play resume no-journal". A new option needs a line here, or the table cannot
// see it.
std::string described(const ParsedOptions& p) {
    // An error replaces everything read before it, so {"--seed=3", "foo"} shows only "invalid
    // argument 'foo'" and no seed.
    if (!p.ok()) return p.error;
    std::string d = p.options.help ? "help" : p.options.version ? "version" : "play";
    // The line above would hide a version flag set beside help. This text matches no row, so a
    // parser that set both would fail instead of passing as "help".
    if (p.options.help && p.options.version) d = "help and version";
    // Tests whether a seed is present, not its value, so seed 0 still shows as "seed 0". Printing
    // the number drops leading zeros: "00042" shows as 42.
    if (p.options.seed) d += " seed " + std::to_string(*p.options.seed);
    if (p.options.resume) d += " resume";
    // The flag and its optional file or number are separate fields, so {"--resume", "3"} builds "
    // resume" and then " 3". A following option is not taken as the value: {"--resume",
    // "--no-journal"} leaves this field unset.
    if (p.options.resume_journal) d += " " + *p.options.resume_journal;
    // Unlike --resume, --replay takes whatever comes next, so {"--replay", "--help"} shows as
    // "play replay --help" and not as help.
    if (p.options.replay) d += " replay " + *p.options.replay;
    if (p.options.journals) d += " journals";
    if (p.options.record) d += " record";
    if (p.options.json) d += " json";
    if (p.options.no_journal) d += " no-journal";
    return d;
}

// Adds no state of its own; it only ties the rows to the TEST_P below.
class ParseOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(ParseOptions, Yields) {
    const OptionCase& c = GetParam();
    // The program name fills index 0, as in main, so the row's own arguments start at index 1.
    std::vector<const char*> argv{"game"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // In main, argv[argc] is null. The terminator is in the vector but not in the count:
    // {"--seed", "1234"} makes four elements and an argc of 3.
    argv.push_back(nullptr);
    const ParsedOptions p = parse_options(static_cast<int>(argv.size()) - 1, argv.data());
    // The left side is a std::string, so this compares the text and not the pointers.
    EXPECT_EQ(described(p), c.yields);
}

// The rows also fix which verdict wins. An unknown option or a forbidden pair ends the reading at
// once, so a later --help does not rescue it. A stray argument is held back: {"foo", "--help"}
// gives help, and {"foo", "--bogus"} names the option. A lone --json is judged last, since
// --record may still follow, and {"--json", "foo"} reports the stray argument.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseOptions,
    testing::Values(
        OptionCase{"Nothing", {}, "play"},
        OptionCase{"Help", {"--help"}, "help"},
        OptionCase{"Version", {"--version"}, "version"},
        OptionCase{"FirstOfHelpAndVersionWins", {"--version", "--help"}, "version"},
        OptionCase{"HelpEndsTheReading", {"--help", "--bogus", "foo"}, "help"},
        OptionCase{"HelpAfterAStrayArgument", {"foo", "--help"}, "help"},
        OptionCase{"BadOptionBeforeHelp", {"--bogus", "--help"}, "unrecognized option '--bogus'"},
        OptionCase{"SeedSeparate", {"--seed", "1234"}, "play seed 1234"},
        OptionCase{"SeedJoined", {"--seed=1234"}, "play seed 1234"},
        OptionCase{"SeedZero", {"--seed=0"}, "play seed 0"},
        OptionCase{"SeedTop", {"--seed", "65535"}, "play seed 65535"},
        OptionCase{"SeedLeadingZeros", {"--seed=00042"}, "play seed 42"},
        // The value counts, not the digits: zeros in front at any length.
        OptionCase{"SeedSixDigitsWithZeros", {"--seed=000001"}, "play seed 1"},
        OptionCase{"SeedTopWithZeros", {"--seed", "0000000000065535"}, "play seed 65535"},
        OptionCase{"SeedZerosOnly", {"--seed=00000000000000000000000000000000"}, "play seed 0"},
        OptionCase{"SeedTooLargeWithZeros", {"--seed=000065536"}, "invalid seed '000065536'"},
        OptionCase{"LastSeedWins", {"--seed=1", "--seed", "2"}, "play seed 2"},
        OptionCase{"SeedThenHelp", {"--seed=7", "--help"}, "help seed 7"},
        OptionCase{"SeedTooLarge", {"--seed=65536"}, "invalid seed '65536'"},
        OptionCase{"SeedFarTooLarge", {"--seed", "99999999999999999999"}, "invalid seed '99999999999999999999'"},
        OptionCase{"SeedNegative", {"--seed", "-1"}, "invalid seed '-1'"},
        OptionCase{"SeedNotANumber", {"--seed", "abc"}, "invalid seed 'abc'"},
        OptionCase{"SeedWithATail", {"--seed=12x"}, "invalid seed '12x'"},
        OptionCase{"SeedWithASign", {"--seed=+5"}, "invalid seed '+5'"},
        OptionCase{"SeedWithBlanks", {"--seed", " 5"}, "invalid seed ' 5'"},
        OptionCase{"SeedFraction", {"--seed=1.5"}, "invalid seed '1.5'"},
        OptionCase{"SeedEmpty", {"--seed="}, "invalid seed ''"},
        OptionCase{"SeedMissing", {"--seed"}, "invalid seed ''"},
        OptionCase{"SeedTakesTheNextArgument", {"--seed", "--help"}, "invalid seed '--help'"},
        OptionCase{"UnknownLong", {"--bogus"}, "unrecognized option '--bogus'"},
        OptionCase{"UnknownShort", {"-x"}, "unrecognized option '-x'"},
        OptionCase{"NoAbbreviations", {"--hel"}, "unrecognized option '--hel'"},
        OptionCase{"HelpWithAValue", {"--help=1"}, "option '--help' doesn't allow an argument"},
        OptionCase{"VersionWithAValue", {"--version=2"}, "option '--version' doesn't allow an argument"},
        OptionCase{"StrayArgument", {"foo"}, "invalid argument 'foo'"},
        OptionCase{"FirstStrayArgumentNamed", {"foo", "bar"}, "invalid argument 'foo'"},
        OptionCase{"StrayArgumentAfterASeed", {"--seed=3", "foo"}, "invalid argument 'foo'"},
        OptionCase{"BadOptionAfterAStrayOne", {"foo", "--bogus"}, "unrecognized option '--bogus'"},
        OptionCase{"LoneDash", {"-"}, "invalid argument '-'"},
        OptionCase{"EmptyArgument", {""}, "invalid argument ''"},
        OptionCase{"DoubleDashAlone", {"--"}, "play"},
        // What a message quotes cannot drive the terminal it goes to.
        OptionCase{"ArgumentWithTerminalSequences", {"\x1b]0;pwned\a\x1b[2J"},
                   "invalid argument '\\e]0;pwned\\x07\\e[2J'"},
        OptionCase{"OptionWithAnEscape", {"--bo\x1bgus"}, "unrecognized option '--bo\\egus'"},
        OptionCase{"OptionWithANewline", {"--x\ny"}, "unrecognized option '--x\\x0ay'"},
        OptionCase{"SeedWithBytesPastAscii", {"--seed=\xc3\xa9\xff"}, "invalid seed '\\xc3\\xa9\\xff'"},
        OptionCase{"SeedWithDelete", {"--seed", "1\x7f"}, "invalid seed '1\\x7f'"},
        OptionCase{"OptionAfterDoubleDash", {"--", "--help"}, "invalid argument '--help'"},
        OptionCase{"Resume", {"--resume"}, "play resume"},
        OptionCase{"ReplaySeparate", {"--replay", "a.journal"}, "play replay a.journal"},
        OptionCase{"ReplayJoined", {"--replay=a.journal"}, "play replay a.journal"},
        OptionCase{"ReplayTakesTheNextArgument", {"--replay", "--help"}, "play replay --help"},
        OptionCase{"ReplayEmpty", {"--replay="}, "option '--replay' needs the journal's file"},
        OptionCase{"ReplayMissing", {"--replay"}, "option '--replay' needs the journal's file"},
        OptionCase{"LastReplayWins", {"--replay=a", "--replay", "b"}, "play replay b"},
        OptionCase{"Journals", {"--journals"}, "play journals"},
        OptionCase{"NoJournal", {"--no-journal"}, "play no-journal"},
        OptionCase{"NoJournalWithASeed", {"--seed=3", "--no-journal"}, "play seed 3 no-journal"},
        OptionCase{"NoJournalWithEachMode", {"--no-journal", "--resume"}, "play resume no-journal"},
        OptionCase{"NoJournalAfterAReplay", {"--replay", "x", "--no-journal"}, "play replay x no-journal"},
        OptionCase{"ResumeTwice", {"--resume", "--resume"}, "play resume"},
        OptionCase{"ResumeWithASeed", {"--resume", "--seed=4"}, "options '--resume' and '--seed' cannot be used together"},
        OptionCase{"SeedWithAReplay", {"--seed", "4", "--replay=x"}, "options '--seed' and '--replay' cannot be used together"},
        OptionCase{"ReplayWithResume", {"--replay=x", "--resume"}, "options '--replay' and '--resume' cannot be used together"},
        OptionCase{"JournalsWithResume", {"--journals", "--resume"}, "options '--journals' and '--resume' cannot be used together"},
        OptionCase{"JournalsWithASeed", {"--seed=1", "--journals"}, "options '--seed' and '--journals' cannot be used together"},
        OptionCase{"HelpAfterResume", {"--resume", "--help"}, "help resume"},
        OptionCase{"ACombinationRefusedBeforeHelp", {"--resume", "--journals", "--help"}, "options '--resume' and '--journals' cannot be used together"},
        OptionCase{"ResumeAFile", {"--resume", "foo.journal"}, "play resume foo.journal"},
        OptionCase{"ResumeANumber", {"--resume", "3"}, "play resume 3"},
        OptionCase{"ResumeThenAnOption", {"--resume", "--no-journal"}, "play resume no-journal"},
        OptionCase{"ResumeAfterDoubleDashTakesNoFile", {"--", "--resume"}, "invalid argument '--resume'"},
        OptionCase{"StrayArgumentAfterResumesFile", {"--resume", "a", "b"}, "invalid argument 'b'"},
        OptionCase{"ResumeEmpty", {"--resume="}, "option '--resume' needs the journal's file or number"},
        OptionCase{"NoAbbreviatedResume", {"--res"}, "unrecognized option '--res'"},
        OptionCase{"ResumeJoined", {"--resume=1"}, "play resume 1"},
        OptionCase{"JournalsWithAValue", {"--journals=x"}, "option '--journals' doesn't allow an argument"},
        OptionCase{"NoJournalWithAValue", {"--no-journal="}, "option '--no-journal' doesn't allow an argument"},
        OptionCase{"Record", {"--record"}, "play record"},
        OptionCase{"RecordAsJson", {"--record", "--json"}, "play record json"},
        OptionCase{"JsonBeforeRecord", {"--json", "--record"}, "play record json"},
        OptionCase{"JsonAlone", {"--json"}, "option '--json' goes only with '--record'"},
        OptionCase{"JsonWithJournals", {"--journals", "--json"}, "option '--json' goes only with '--record'"},
        OptionCase{"JsonWithAStrayArgument", {"--json", "foo"}, "invalid argument 'foo'"},
        OptionCase{"RecordWithASeed", {"--record", "--seed=2"}, "options '--record' and '--seed' cannot be used together"},
        OptionCase{"ResumeWithRecord", {"--resume", "--record"}, "options '--resume' and '--record' cannot be used together"},
        OptionCase{"RecordWithJournals", {"--record", "--journals"}, "options '--record' and '--journals' cannot be used together"},
        OptionCase{"RecordWithNoJournal", {"--record", "--no-journal"}, "play record no-journal"},
        OptionCase{"RecordWithAValue", {"--record=x"}, "option '--record' doesn't allow an argument"},
        OptionCase{"JsonWithAValue", {"--json=1"}, "option '--json' doesn't allow an argument"}),
    [](const auto& info) { return std::string(info.param.what); });

// With a count of 0 there is not even a program name, so the parser must not touch argv before
// checking the count.
TEST(ParseOptions, NoArgumentsAtAll) {
    EXPECT_TRUE(parse_options(0, nullptr).ok());
}

// Looks for fragments rather than the full text, so the help can be reworded as long as its
// opening and these pieces stay.
TEST(HelpText, NamesTheProgramItsSummaryAndEveryOption) {
    const std::string help = help_text({"voyzen", "1.0.0", "a space trip"});
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(help.rfind("Usage: voyzen [OPTION]...\na space trip\n", 0), 0u) << help;
    // Besides option names the list holds the seed's range, which agrees with the SeedTop and
    // SeedTooLarge rows, and a directory containing the program name passed in above.
    for (const char* option : {"--seed=N", "--help", "--version", "0 to 65535", "--resume", "--replay=FILE",
                               "--journals", "--record", "--json", "--no-journal", "$XDG_STATE_HOME/voyzen/"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.back(), '\n');
    // These two are compared whole, so the closing newline and the absence of extra text count
    // too.
    EXPECT_EQ(version_text({"cardelo", "1.2.3", ""}), "cardelo 1.2.3\n");
    EXPECT_EQ(try_help_text({"cardelo", "1.2.3", ""}), "Try 'cardelo --help' for more information.\n");
}

// Compares two consoles instead of quoting random numbers: equal draws stand for equal seeds, so
// the test does not depend on the generator's actual output.
TEST(FixSeed, EverySrandAfterItSeedsWithTheFixedValue) {
    ScriptedConsole fixed, plain;
    fixed.fix_seed(4321);
    plain.srand(4321);
    const int first = plain.rand();
    // No srand has been called on this console yet, so the match shows that fix_seed takes effect
    // by itself.
    EXPECT_EQ(fixed.rand(), first) << "fixing the seed also seeds";
    fixed.srand(99);  // what a game seeding from the clock does
    // Brings plain back to its first number. An srand that was merely ignored would leave fixed at
    // its second draw and fail the loop; it has to restart the sequence from 4321.
    plain.srand(4321);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fixed.rand(), plain.rand());
    ScriptedConsole other;
    other.fix_seed(4322);
    other.srand(99);
    plain.srand(4321);
    // Guards against a generator that gives the same numbers for any seed, which would pass the
    // checks above. Plain is seeded again first because the loop had moved it five draws on.
    EXPECT_NE(other.rand(), plain.rand()) << "neighbouring seeds start differently";
}

}  // namespace
}  // namespace console
