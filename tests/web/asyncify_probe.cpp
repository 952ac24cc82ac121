// Whether a wasm built with the game's Asyncify settings can take a key
// through an export while it is suspended in an Asyncify sleep, as the
// page's worker hands the game every key (asyncify.test.mjs runs it in
// node). During each sleep the host calls key_arrived for 40 keys; the
// export keeps them in a KeyBuffer, may ring the bell through an import,
// and fills a large stack frame of its own, so that an export's frame laid
// over the sleeping frames would show as a changed pattern after the wake.
// The sleep is reached through a function pointer, so the probe is built
// with the game's list of what may sleep, and once more with an entry left
// out, which asyncify.test.mjs must find.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "console/key_buffer.h"

extern "C" {
// Suspends the program for about `ms` milliseconds; keys arrive meanwhile.
void probe_sleep(int ms);
void probe_bell(void);
}

namespace {

console::KeyBuffer g_keys;
constexpr int kRounds = 3;
constexpr int kKeysPerRound = 40;  // what the host types during each sleep
constexpr int kFrame = 4096;

unsigned char pattern(int i, int depth) { return static_cast<unsigned char>(i * 7 + depth * 13 + 1); }

// The sleep, reached through a pointer, as the game reaches its waits
// through virtual calls: an indirect call that Asyncify is told of only by
// the list the probe is built with.
void sleep_a_while() { probe_sleep(2); }
void (*volatile g_sleep)() = sleep_a_while;

}  // namespace

// A few frames deep, each with its own bytes on the stack, then the sleep.
extern "C" __attribute__((noinline)) int sleep_deep(int depth) {
    volatile unsigned char frame[kFrame];
    for (int i = 0; i < kFrame; ++i) frame[i] = pattern(i, depth);
    int changed = depth > 0 ? sleep_deep(depth - 1) : (g_sleep(), 0);
    for (int i = 0; i < kFrame; ++i) changed += frame[i] != pattern(i, depth);
    return changed;
}

extern "C" EMSCRIPTEN_KEEPALIVE int key_arrived(int code) {
    volatile unsigned char scratch[2 * kFrame];
    for (int i = 0; i < 2 * kFrame; ++i) scratch[i] = 0xA5;
    switch (g_keys.type(code + scratch[code & 1] - 0xA5)) {
    case console::KeyBuffer::Typed::kept: return 1;
    case console::KeyBuffer::Typed::ring_bell: probe_bell(); return 0;
    case console::KeyBuffer::Typed::dropped: return 0;
    }
    return 0;
}

int main() {
    int changed = 0;
    int misordered = 0;
    int taken = 0;
    for (int round = 0; round < kRounds; ++round) {
        changed += sleep_deep(4);
        // The first 15 keys typed during this sleep, in order.
        for (int expect = round * kKeysPerRound; const auto key = g_keys.take(); ++expect, ++taken) {
            misordered += *key != expect;
        }
    }
    std::printf("changed %d misordered %d taken %d\n", changed, misordered, taken);
    // A main that has slept returns to nobody: the status goes by exit.
    std::exit(changed == 0 && misordered == 0 && taken == kRounds * 15 ? 0 : 1);
}
