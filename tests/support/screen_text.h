// Text read off a game's screen, without its blanks.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

namespace test_support {

// Without trailing blanks.
inline std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Without leading or trailing blanks.
inline std::string stripped(std::string s) {
    s = trimmed(std::move(s));
    return s.substr(std::min(s.size(), s.find_first_not_of(' ')));
}

}  // namespace test_support
