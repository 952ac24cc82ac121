/*
 * Presents screens either at once, with show(), or at a later time: keep() copies a screen into a
 * ring buffer, and show_due() and sleep_until() present the queued ones oldest first. They test
 * only the oldest entry, so times have to be kept in ascending order.
 */
#include "console/pacer.h"

#include "console/console.h"

namespace console {

void Pacer::ring(std::uint64_t bells) {
    // The bell is an event of its own, rung once per bell written.
    while (bells_rung_ < bells) {
        ++bells_rung_;
        frontend_.bell();
    }
}

void Pacer::show(const Screen& screen) {
    ring(screen.bells());
    last_ = look_of(screen);
    frontend_.present(screen);
}

void Pacer::keep(const Screen& screen, Micros at) {
    const Look look = look_of(screen);
    if (look == last_) return;
    if (!kept_) kept_ = std::make_unique<Kept[]>(kCapacity);
    if (size_ == kCapacity) {
        // Full: waits for the oldest screen's time and presents it, which frees the slot used
        // below.
        clock_.sleep_until(kept_[head_].at);
        show_front();
    }
    Kept& k = kept_[(head_ + size_) % kCapacity];
    k.at = at;
    k.screen = screen;
    ++size_;
    last_ = look;
}

void Pacer::show_front() {
    shown_ = kept_[head_].screen;
    head_ = (head_ + 1) % kCapacity;
    --size_;
    ring(shown_.bells());
    frontend_.present(shown_);
}

void Pacer::show_due(Micros now) {
    while (size_ > 0 && kept_[head_].at <= now) show_front();
}

void Pacer::sleep_until(Micros t) {
    while (size_ > 0 && kept_[head_].at <= t) {
        clock_.sleep_until(kept_[head_].at);
        show_front();
    }
    clock_.sleep_until(t);
}

}  // namespace console
