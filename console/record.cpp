#include "console/record.h"

#include <algorithm>
#include <utility>

#include "console/clock.h"
#include "console/console.h"
#include "console/speaker.h"

namespace console {
namespace {

// The journal's keys, one each time the game asks; nothing is shown. A
// wait for a key past the last one closes the input.
class JournalKeys final : public Frontend {
public:
    explicit JournalKeys(const std::vector<int>& keys) : keys_(keys) {}

    void present(const Screen&) override {}
    int read_key() override {
        if (next_ == keys_.size()) throw InputClosed();
        return keys_[next_++];
    }
    void bell() override {}
    // The seed is the journal's; the time only seeds what it fixes.
    std::int64_t time_now() override { return 0; }

    std::size_t left() const { return keys_.size() - next_; }

private:
    const std::vector<int>& keys_;
    std::size_t next_ = 0;
};

}  // namespace

std::optional<Outcome> replay_outcome(const Journal& journal, const std::function<Outcome(Console&)>& play,
                                      const RecordLayout& layout) {
    JournalKeys keys(journal.keys);
    VirtualClock clock;
    SilentSpeaker speaker;
    Console con(keys, clock, speaker);
    con.fix_seed(journal.seed);
    Outcome out;
    try {
        out = play(con);
    } catch (...) {
        // The keys ran out, or the game stopped on an error: not the game
        // the journal recorded.
        return std::nullopt;
    }
    // A game that ends before its journal does is not the game it recorded.
    if (keys.left() != 0) return std::nullopt;
    if (out.ending < -1 || out.ending >= static_cast<int>(layout.endings.size())) return std::nullopt;
    return out;
}

Record build_record(std::string game, const GameEntry& entry, const std::vector<KeptJournal>& kept) {
    const RecordLayout& layout = entry.record;
    Record record;
    record.game = std::move(game);
    record.layout = &layout;
    record.endings.assign(layout.endings.size(), 0);
    record.figures.assign(layout.figures.size(), std::nullopt);

    // The newest first, kept as they come: a few at most.
    const auto newer = [](const RecordedGame& a, std::int64_t started_us, const std::string& id) {
        return a.started_us != started_us ? a.started_us > started_us : a.id > id;
    };
    for (const KeptJournal& k : kept) {
        if (k.journal && !k.journal->finished) continue;
        std::optional<Outcome> outcome;
        if (k.journal) outcome = replay_outcome(*k.journal, entry.play, layout);
        if (!outcome) {
            ++record.skipped;
            continue;
        }
        ++record.games;
        if (outcome->ending >= 0) ++record.endings[static_cast<std::size_t>(outcome->ending)];
        for (std::size_t f = 0; f < layout.figures.size(); ++f) {
            const RecordFigure& figure = layout.figures[f];
            if (figure.ending >= 0 && figure.ending != outcome->ending) continue;
            if (figure.value < 0 || static_cast<std::size_t>(figure.value) >= kRecordValuesMax) continue;
            const std::int64_t v = outcome->values[static_cast<std::size_t>(figure.value)];
            std::optional<std::int64_t>& sum = record.figures[f];
            switch (figure.tally) {
            case RecordTally::total: sum = sum.value_or(0) + v; break;
            case RecordTally::least: sum = sum ? std::min(*sum, v) : v; break;
            case RecordTally::most: sum = sum ? std::max(*sum, v) : v; break;
            }
        }
        auto at = record.last.begin();
        while (at != record.last.end() && newer(*at, k.started_us, k.id)) ++at;
        if (at - record.last.begin() < static_cast<std::ptrdiff_t>(kRecordLast)) {
            record.last.insert(at, {k.started_us, k.id, *outcome});
            if (record.last.size() > kRecordLast) record.last.pop_back();
        }
    }
    // A total over no games is 0, not unknown.
    for (std::size_t f = 0; f < layout.figures.size(); ++f) {
        if (layout.figures[f].tally == RecordTally::total && !record.figures[f]) record.figures[f] = 0;
    }
    return record;
}

}  // namespace console
