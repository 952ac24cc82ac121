// The keys typed ahead of the game, held as the PC's keyboard buffer held
// them: at most 15 wait their turn, in order; a key typed while 15 wait is
// dropped, and the bell rings once for each run of dropped keys, so a paste
// or a key held down costs a few refusals and one beep, never hours of
// answers. Both front ends keep their keys here.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace console {

class KeyBuffer {
public:
    static constexpr std::size_t kCapacity = 15;

    enum class Typed {
        kept,
        dropped,     // the buffer is full
        ring_bell,   // dropped, the first of a run: the caller rings the bell
    };

    // A key arrived. A run of dropped keys ends when a key is kept again.
    constexpr Typed type(int key) {
        if (count_ == kCapacity) {
            if (dropping_) return Typed::dropped;
            dropping_ = true;
            return Typed::ring_bell;
        }
        keys_[(head_ + count_) % kCapacity] = key;
        ++count_;
        dropping_ = false;
        return Typed::kept;
    }

    // The key that has waited longest, if any.
    constexpr std::optional<int> take() {
        if (count_ == 0) return std::nullopt;
        const int key = keys_[head_];
        head_ = (head_ + 1) % kCapacity;
        --count_;
        return key;
    }

    // Forgets every waiting key; the next drop rings the bell again.
    constexpr void clear() {
        head_ = 0;
        count_ = 0;
        dropping_ = false;
    }

    constexpr bool empty() const { return count_ == 0; }
    constexpr std::size_t size() const { return count_; }

private:
    std::array<int, kCapacity> keys_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool dropping_ = false;
};

}  // namespace console
