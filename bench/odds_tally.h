// Counting for the figure programs: shares and means with their standard
// errors, goals checked within three standard errors, a count taken from
// the command line, and a few printing helpers. Standard errors treat every
// hand or trip as independent of the others.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace odds {

// How often something happened out of n.
struct Share {
    long hits = 0;
    long n = 0;
    void add(bool hit) {
        ++n;
        if (hit) ++hits;
    }
    double p() const { return n > 0 ? static_cast<double>(hits) / static_cast<double>(n) : 0.0; }
    double se() const { return n > 0 ? std::sqrt(p() * (1.0 - p()) / static_cast<double>(n)) : 0.0; }
};

// The mean of a quantity and its standard error.
struct Mean {
    long n = 0;
    double sum = 0.0;
    double sumsq = 0.0;
    void add(double x) {
        ++n;
        sum += x;
        sumsq += x * x;
    }
    double mean() const { return n > 0 ? sum / static_cast<double>(n) : 0.0; }
    double se() const {
        if (n < 2) return 0.0;
        const double m = mean();
        const double var = (sumsq - static_cast<double>(n) * m * m) / static_cast<double>(n - 1);
        return std::sqrt(std::max(var, 0.0) / static_cast<double>(n));
    }
};

// Whether a measured figure meets a goal stated exactly: within three
// standard errors of it, so that a sound run misses about once in 370.
inline bool within_three(double measured, double goal, double se) {
    return std::fabs(measured - goal) <= 3.0 * se + 1e-12;
}

// The standard error of a share of n draws whose chance is `p`: taken from
// the goal, not the run, so that a rule that always holds (p of 0 or 1)
// allows no exception at all.
inline double share_se(double p, long n) {
    return n > 0 ? std::sqrt(p * (1.0 - p) / static_cast<double>(n)) : 0.0;
}

inline bool meets(const Share& s, double p) { return within_three(s.p(), p, share_se(p, s.n)); }

// "12.345 ± 0.150": a goal and its tolerance of three standard errors, in
// percent, 15 columns wide.
inline std::string tolerance(double p, double se) {
    char out[40];
    std::snprintf(out, sizeof out, "%7.3f \u00b1%6.3f", 100.0 * p, 300.0 * se);
    return out;
}

// "12.34 ± 0.05": a percentage and its standard error, 13 columns wide.
inline std::string percent(double p, double se) {
    char out[40];
    std::snprintf(out, sizeof out, "%6.2f \u00b1%5.2f", 100.0 * p, 100.0 * se);
    return out;
}
inline std::string percent(const Share& s) { return percent(s.p(), s.se()); }

// Thousands separated by commas, for counts a reader takes in at a glance.
inline std::string count(long n) {
    std::string digits = std::to_string(n);
    std::string out;
    const int len = static_cast<int>(digits.size());
    for (int i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0) out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return out;
}

// The run's size: a plain number as the first argument (removed before the
// benchmark library reads the rest), else `fallback`. Prints the usage and
// exits on a first argument that is neither a number nor a flag.
inline long take_count(int& argc, char** argv, long fallback, const char* what) {
    if (argc < 2 || argv[1][0] == '-') return fallback;
    char* end = nullptr;
    const long n = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || n < 1 || n > 1'000'000'000L) {
        std::fprintf(stderr, "usage: %s [number of %s] [benchmark flags]\n", argv[0], what);
        std::exit(2);
    }
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    --argc;
    return n;
}

inline void rule(int width) {
    for (int i = 0; i < width; ++i) std::fputc('-', stdout);
    std::fputc('\n', stdout);
}

}  // namespace odds
