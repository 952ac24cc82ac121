// What every end-to-end test does around the program it starts: a file for
// its stderr, reading that file back, and the leak suppressions it runs with
// under the sanitizers.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_harness.h"

namespace e2e {

// A file for the program's stderr, named after the running test.
inline std::string stderr_file() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "." +
                       std::to_string(getpid()) + ".stderr";
    for (char& ch : name) {
        if (ch == '/') ch = '_';
    }
    return testing::TempDir() + name;
}

// The file's text; the file is removed.
inline std::string take_file(const std::string& path) {
    std::stringstream text;
    {
        std::ifstream in(path);
        text << in.rdbuf();
    }
    std::remove(path.c_str());
    return text.str();
}

// Under the sanitizers: the terminal library's own leak on a failed start.
inline void suppress_known_leaks(Options& options) {
    const char* lsan = std::getenv("LSAN_OPTIONS");
    options.env.push_back(std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : "") +
                          "print_suppressions=0:suppressions=" + E2E_LSAN_SUPPRESSIONS);
}

}  // namespace e2e
