// The keyboard buffer both front ends keep: 15 keys wait, one more is
// dropped, and the bell rings once for each run of dropped keys.
#include "console/key_buffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/question.h"
#include "console/speaker.h"
#include "support/recording_speaker.h"

namespace console {
namespace {

using Typed = KeyBuffer::Typed;

// One step of a case: type `n` keys (the next letters of the alphabet, in
// turn), take up to `n` of them, or clear the buffer.
struct Step {
    enum Op { type, take, clear } op;
    int n = 0;
};

struct BufferCase {
    const char* what;
    std::vector<Step> steps;
    std::string taken;  // every key taken, in order
    int bells;
};
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.what; }

class Buffer : public testing::TestWithParam<BufferCase> {};

TEST_P(Buffer, KeepsFifteenAndRingsOncePerRunOfDrops) {
    KeyBuffer buffer;
    std::string taken;
    int bells = 0;
    int next = 0;
    for (const Step& step : GetParam().steps) {
        switch (step.op) {
        case Step::type:
            for (int i = 0; i < step.n; ++i) {
                if (buffer.type('A' + next++ % 26) == Typed::ring_bell) ++bells;
            }
            break;
        case Step::take:
            for (int i = 0; i < step.n; ++i) {
                if (const auto key = buffer.take()) taken += static_cast<char>(*key);
            }
            break;
        case Step::clear: buffer.clear(); break;
        }
        EXPECT_LE(buffer.size(), KeyBuffer::kCapacity);
    }
    EXPECT_EQ(taken, GetParam().taken);
    EXPECT_EQ(bells, GetParam().bells);
}

constexpr Step type(int n) { return {Step::type, n}; }
constexpr Step take(int n) { return {Step::take, n}; }
constexpr Step clear() { return {Step::clear}; }

INSTANTIATE_TEST_SUITE_P(
    Table, Buffer,
    testing::Values(
        BufferCase{"FortyKeepTheFirstFifteen", {type(40), take(40)}, "ABCDEFGHIJKLMNO", 1},
        BufferCase{"FifteenFitWithoutABell", {type(15), take(40)}, "ABCDEFGHIJKLMNO", 0},
        BufferCase{"TheSixteenthIsDroppedWithTheBell", {type(16), take(40)}, "ABCDEFGHIJKLMNO", 1},
        BufferCase{"EmptyGivesNothing", {take(3)}, "", 0},
        // Keys dropped in several batches, nothing kept between: one run.
        BufferCase{"ARunGoesOnAcrossBatches", {type(20), type(20), take(40)}, "ABCDEFGHIJKLMNO", 1},
        // A key taken frees a place; the next key is kept, and the one
        // after it opens a new run.
        BufferCase{"AKeptKeyEndsTheRun", {type(20), take(1), type(5), take(40)}, "ABCDEFGHIJKLMNOU", 2},
        BufferCase{"ATakeAloneDoesNotRing", {type(16), take(1), take(40)}, "ABCDEFGHIJKLMNO", 1},
        BufferCase{"ClearingForgetsTheKeysAndTheRun",
                   {type(20), clear(), type(20), take(40)}, "UVWXYZABCDEFGHI", 2},
        // The oldest key first across the end of the ring.
        BufferCase{"OrderAcrossTheWrap", {type(10), take(7), type(12), take(40)}, "ABCDEFGHIJKLMNOPQRSTUV", 0},
        BufferCase{"FullAgainAfterTheWrap",
                   {type(10), take(7), type(13), take(40)}, "ABCDEFGHIJKLMNOPQRSTUV", 1}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- typed during a pause -----------------------------------------------

// A front end that keeps its keys as the terminal and the page do, and a
// clock on which the keys arrive at their times while the game waits.
struct Arrival {
    Micros at;
    int key;
};

class PausedTyping : public testing::Test, public Frontend, public Clock {
protected:
    void present(const Screen&) override {}
    // Waits for the next key to arrive when none waits.
    int read_key() override {
        arrive(now_);
        if (buffer_.empty() && !arrivals_.empty()) sleep_until(arrivals_.front().at);
        const auto key = buffer_.take();
        if (!key) throw std::runtime_error("no key is left to type");
        ++reads_;
        return *key;
    }
    void bell() override { bells_.push_back(now_); }
    void drop_typed_ahead() override { buffer_.clear(); }

    Micros now() const override { return now_; }
    void sleep_until(Micros t) override {
        if (t > now_) now_ = t;
        arrive(now_);
    }

    // The keys, one every `step` from `from`.
    void typed(Micros from, Micros step, std::string_view keys) {
        for (const char key : keys) {
            arrivals_.push_back({from, static_cast<unsigned char>(key)});
            from += step;
        }
    }

    void arrive(Micros until) {
        std::size_t i = 0;
        for (; i < arrivals_.size() && arrivals_[i].at <= until; ++i) {
            if (buffer_.type(arrivals_[i].key) == KeyBuffer::Typed::ring_bell) bells_.push_back(arrivals_[i].at);
        }
        arrivals_.erase(arrivals_.begin(), arrivals_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Every key that waits, as the game reads them.
    std::string read_waiting(Console& con) {
        std::string out;
        while (!buffer_.empty()) out += static_cast<char>(con.getch());
        return out;
    }

    KeyBuffer buffer_;
    std::vector<Arrival> arrivals_;
    std::vector<Micros> bells_;
    int reads_ = 0;
    Micros now_ = 0;
    RecordingSpeaker speaker_;
};

TEST_F(PausedTyping, FortyKeysDuringAPauseLeaveTheFirstFifteenAndOneBell) {
    Console con(*this, *this, speaker_);
    // 40 keys, 10 ms apart, during a pause of 2 s: the 16th (at 150 ms)
    // is the first dropped, and rings.
    typed(0, 10'000, "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGH");
    con.delay(2000);
    EXPECT_EQ(read_waiting(con), "!\"#$%&'()*+,-./");
    EXPECT_EQ(bells_, (std::vector<Micros>{150'000}));

    // A second run of drops in the next pause rings again, once.
    typed(2'100'000, 1'000, "abcdefghijklmnopqrstuvwxyz0123");
    con.delay(1000);
    EXPECT_EQ(read_waiting(con), "abcdefghijklmno");
    EXPECT_EQ(bells_, (std::vector<Micros>{150'000, 2'115'000}));
}

// The single-key question of both games after a flood of wrong keys: the
// 15 that waited are refused, 500 ms each, and the next key typed answers.
TEST_F(PausedTyping, AFloodAtAQuestionCostsFifteenRefusalsThenTheNextKeyAnswers) {
    Console con(*this, *this, speaker_);
    // 100,000 keys in the first 0.1 s, while the question waits its 500 ms.
    typed(1, 1, std::string(100'000, 'x'));
    // Typed once the refusals are over: 15 of 500 ms after the first 500.
    typed(8'000'000, 1, "y");
    EXPECT_EQ(ask_key(con, 1, 1, "Y or N", "yYnN"), 'y');
    EXPECT_EQ(reads_, 16);
    EXPECT_EQ(now_, 8'000'000);
    EXPECT_EQ(bells_, (std::vector<Micros>{16}));
}

}  // namespace
}  // namespace console
