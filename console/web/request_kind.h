// The kinds of the speaker's requests as numbers, as they cross from the
// game's wasm through the worker to the worklet's synth.wasm, and back in
// its trace, which also holds the stop.
#pragma once

namespace console::web {

enum RequestKind : int {
    kRequestSound = 0,
    kRequestNoSound = 1,
    kRequestStop = 2,  // in the trace only: the fade as the audio closed
};

}  // namespace console::web
