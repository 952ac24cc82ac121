// A player that answers the prompts it knows by a fixed rule: each prompt
// has its answers, and one with several goes round them, with one count
// shared by all such prompts, so that games go places (time warps, splits,
// typed numbers with a correction) without any key chosen by hand. It types
// an answer one key at a time, so that a test can cut inside a typed line.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/game_screens.h"

namespace screens {

class RoundAnswers {
public:
    // The answers of each prompt; a prompt left out (and Prompt::unknown)
    // has none.
    using Rules = std::map<Prompt, std::vector<std::string>>;

    // `own` over the plain answers that only move a game on: no
    // instructions, sound as `sound` says, every page left, each blast-off,
    // spin, shot and landing taken, no quitting, a refused bet made 5 and
    // every pair split.
    RoundAnswers(bool sound, Rules own) : rules_(std::move(own)) {
        rules_.merge(Rules{{Prompt::instructions, {"n"}},
                           {Prompt::sound, {sound ? "y" : "n"}},
                           {Prompt::page_first, {"r"}},
                           {Prompt::page_middle, {"r"}},
                           {Prompt::page_last, {"r"}},
                           {Prompt::blastoff, {"b"}},
                           {Prompt::spin, {"\r"}},
                           {Prompt::fire, {"f"}},
                           {Prompt::station, {"y"}},
                           {Prompt::land, {"l"}},
                           {Prompt::quit, {"n"}},
                           {Prompt::limits, {"5\r"}},
                           {Prompt::over_bankroll, {"5\r"}},
                           {Prompt::split, {"y"}}});
    }

    // The next key, one character: the rest of the answer begun, or the
    // first of the answer to `shown`, the prompt on show; empty when that
    // prompt has no answer.
    std::string next(Prompt shown) {
        if (pending_.empty()) pending_ = answer(shown);
        if (pending_.empty()) return {};
        std::string key = pending_.substr(0, 1);
        pending_.erase(0, 1);
        return key;
    }

private:
    std::string answer(Prompt p) {
        const auto rule = rules_.find(p);
        if (rule == rules_.end() || rule->second.empty()) return {};
        const std::vector<std::string>& answers = rule->second;
        if (answers.size() == 1) return answers.front();
        return answers[turns_++ % answers.size()];
    }

    Rules rules_;
    std::string pending_;
    std::size_t turns_ = 0;
};

}  // namespace screens
