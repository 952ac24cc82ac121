// The tests' random source: values forced by the test come first, in order,
// then the generator's own. The product's generator has no such queue.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>

#include "console/random.h"

namespace console {

class ForcedRandom : public Random {
public:
    int next() override {
        if (forced_.empty()) return Random::next();
        const int v = forced_.front();
        forced_.pop_front();
        return v;
    }
    // The next values next() returns, in order.
    void force(std::initializer_list<int> values) { forced_.insert(forced_.end(), values); }
    void force(int value) { forced_.push_back(value); }
    std::size_t forced_left() const { return forced_.size(); }

private:
    std::deque<int> forced_;
};

}  // namespace console
