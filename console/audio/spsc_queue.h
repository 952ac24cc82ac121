// A fixed ring from one producer thread to one consumer thread, without locks
// or allocation after construction: what the audio callback may touch.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace console::audio {

template <typename T, std::size_t Capacity>
class SpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    SpscQueue() : slots_(std::make_unique<T[]>(Capacity)) {}

    // Producer. False when full (the item is not queued).
    bool push(const T& item) {
        const std::size_t w = write_.load(std::memory_order_relaxed);
        if (w - read_.load(std::memory_order_acquire) == Capacity) return false;
        slots_[w & (Capacity - 1)] = item;
        write_.store(w + 1, std::memory_order_release);
        return true;
    }

    // Consumer: the oldest item, or null.
    T* front() {
        const std::size_t r = read_.load(std::memory_order_relaxed);
        if (r == write_.load(std::memory_order_acquire)) return nullptr;
        return &slots_[r & (Capacity - 1)];
    }
    void pop() { read_.store(read_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    // Consumer: drops everything queued so far.
    void clear() { read_.store(write_.load(std::memory_order_acquire), std::memory_order_release); }

    // Items pushed so far, and taken so far (popped or cleared): from any
    // thread, each as of some moment.
    std::size_t pushed() const { return write_.load(std::memory_order_acquire); }
    std::size_t taken() const { return read_.load(std::memory_order_acquire); }

private:
    // The two indices on cache lines of their own.
    alignas(64) std::atomic<std::size_t> write_{0};
    std::unique_ptr<T[]> slots_;
    alignas(64) std::atomic<std::size_t> read_{0};
};

}  // namespace console::audio
