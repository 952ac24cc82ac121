// The fuzz targets' first inputs, made from the recorded games so that each
// target starts from real play instead of from nothing:
//   seed_corpus RECORDINGS OUT
// writes into OUT/<target>/, for each journal in RECORDINGS, its input in
// the form each target takes: the journal itself, and the same game as a
// copy taken over halfway, for journal_fuzz; for
// voyzen_fuzz and cardelo_fuzz the journal's seed (two bytes, low first)
// and then its keys, a byte each, for its own game; for line_input_fuzz the
// keys of every game (its typed numbers are the bets and the guesses).
// Prints "seeds: N" and fails on a recording it cannot read.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/journal.h"

namespace fs = std::filesystem;

namespace {

bool write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

// The keys as the game fuzzers type them: a byte each. Every key a journal
// holds is a byte; one that is not could never have been typed.
bool key_bytes(const std::vector<int>& keys, std::string& out) {
    for (int k : keys) {
        if (k < 0 || k > 255) return false;
        out += static_cast<char>(k);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: seed_corpus RECORDINGS OUT\n";
        return 2;
    }
    const fs::path from = argv[1];
    const fs::path out = argv[2];
    std::error_code error;
    for (const char* target : {"journal_fuzz", "voyzen_fuzz", "cardelo_fuzz", "line_input_fuzz"}) {
        fs::create_directories(out / target, error);
        if (error) {
            std::cerr << "seed_corpus: " << (out / target).string() << ": " << error.message() << '\n';
            return 1;
        }
    }
    std::vector<fs::path> journals;
    for (const auto& entry : fs::directory_iterator(from, error)) {
        if (entry.path().extension() == ".journal") journals.push_back(entry.path());
    }
    if (error || journals.empty()) {
        std::cerr << "seed_corpus: no journals in " << from.string() << '\n';
        return 1;
    }
    int written = 0;
    for (const fs::path& path : journals) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string name = path.stem().string();
        // The game its first line names ("voyzen journal 1").
        const std::string game = text.str().substr(0, text.str().find(' '));
        if (game != "voyzen" && game != "cardelo") {
            std::cerr << "seed_corpus: " << path.string() << ": a journal of no game\n";
            return 1;
        }
        const console::ParsedJournal parsed = console::parse_journal(text.str(), game);
        std::string keys;
        if (!in || !parsed.ok() || !key_bytes(parsed.journal.keys, keys)) {
            std::cerr << "seed_corpus: " << path.string() << ": not a journal of " << game << " to seed from\n";
            return 1;
        }
        const std::uint16_t seed = parsed.journal.seed;
        const std::string play = std::string{static_cast<char>(seed & 0xff), static_cast<char>(seed >> 8)} + keys;
        // The same game as a copy taken over halfway (a header with its from
        // line), so the reader's second format is reached from the start.
        const console::Journal& j = parsed.journal;
        std::string copy = console::journal_header(j.game, j.version, j.seed,
                                                   console::JournalOrigin{name, j.keys.size() / 2});
        console::JournalWriter writer;
        for (int k : j.keys) copy += writer.key(k);
        if (j.finished) copy += writer.end();
        const bool ok = write_file(out / "journal_fuzz" / (name + ".journal"), text.str()) &&
                        write_file(out / "journal_fuzz" / (name + "-copy.journal"), copy) &&
                        write_file(out / (game + "_fuzz") / name, play) &&
                        write_file(out / "line_input_fuzz" / name, keys);
        if (!ok) {
            std::cerr << "seed_corpus: cannot write the seeds of " << name << " in " << out.string() << '\n';
            return 1;
        }
        written += 4;
    }
    std::cout << "seeds: " << written << '\n';
    return 0;
}
