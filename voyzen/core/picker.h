// The no-repeat picker shared by the situations and the eras: a plain draw,
// then upward (wrapping from N to 1) to the first value not yet given in
// this cycle. A new cycle starts only at the call after the history filled.
#pragma once

#include <cstdint>

#include "voyzen/core/state.h"

namespace voyzen {

// `draw` sets `num` to a value from 1 to N (the game's rnd of N).
template <int N, typename Draw>
void pick(Picker<N>& p, std::int16_t& num, Draw draw) {
    int sw = 1;
    draw();
    if (p.counter == N - 1) {
        p.counter = 0;
        p.check.fill(0);
    }
    while (sw == 1) {
        sw = 0;
        for (int span = 0; span <= p.counter; ++span) {
            if (p.check[span] == num) {
                num = num < N ? static_cast<std::int16_t>(num + 1) : std::int16_t{1};
                sw = 1;
            }
        }
    }
    if (p.check[0] > 0) ++p.counter;
    p.check[p.counter] = num;
}

}  // namespace voyzen
