// What the end-to-end tests of the terminal console share: starting the
// probe program in a pseudo-terminal, and files for its stderr.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_harness.h"

namespace e2e::probe {

inline const std::string kProbe = E2E_PROBE;

inline Options sized(int cols, int rows) {
    Options o;
    o.cols = cols;
    o.rows = rows;
    return o;
}

inline Options without_tty(bool stdin_null, bool stdout_null) {
    Options o;
    o.stdin_not_a_tty = stdin_null;
    o.stdout_not_a_tty = stdout_null;
    return o;
}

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

inline std::unique_ptr<PtySession> start(std::vector<std::string> args, Options options = {}) {
    args.insert(args.begin(), kProbe);
    // Under the sanitizers: the terminal library's own leak on a failed start.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    options.env.push_back(std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : "") +
                          "print_suppressions=0:suppressions=" + E2E_LSAN_SUPPRESSIONS);
    return std::make_unique<PtySession>(args, options);
}

}  // namespace e2e::probe
