// What the end-to-end tests of the terminal console share: the probe
// program started in a pseudo-terminal, and the terminals it is given.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child_files.h"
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

inline std::unique_ptr<PtySession> start(std::vector<std::string> args, Options options = {}) {
    args.insert(args.begin(), kProbe);
    suppress_known_leaks(options);
    return std::make_unique<PtySession>(args, options);
}

}  // namespace e2e::probe
