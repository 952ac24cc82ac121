// What the tests of both games do with a scripted console: read its rows
// without trailing blanks, and run a routine until it returns or the typed
// keys run out.
#pragma once

#include <string>

#include "console/scripted.h"

namespace test_support {

inline std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// True when `f` returned by itself, false when it stopped for want of a key.
template <class F>
bool returns(F&& f) {
    try {
        f();
        return true;
    } catch (const console::ScriptEnded&) {
        return false;
    }
}

}  // namespace test_support
