// Prints the long journal of the benchmarks (long_journal.h) for those that
// are not C++ (bench/journal_web_bench.mjs).
//
//   long_journal [KEYS]     (5000 by default)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "long_journal.h"
#include "project/version.h"

int main(int argc, char** argv) {
    const long keys = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 5000;
    if (keys <= 0) {
        std::fprintf(stderr, "usage: long_journal [KEYS]\n");
        return 2;
    }
    const std::string text = bench::long_journal(static_cast<std::size_t>(keys), 4711, project::version);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
