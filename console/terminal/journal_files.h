// The terminal's journals: one file per game in the game's state folder,
// $XDG_STATE_HOME/<game>/ (by default ~/.local/state/<game>/), the folder
// mode 0700 and the files 0600, each created exclusively and never through a
// symbolic link. A file is appended to with one write per key (O_APPEND, no
// fsync: typing needs none) and locked (flock) while a game plays it, so a
// game still running elsewhere is never resumed twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/journal.h"
#include "console/journal_recorder.h"

namespace console::term {

// The folder of `game`'s journals: $XDG_STATE_HOME/<game> when
// XDG_STATE_HOME is an absolute path, else $HOME/.local/state/<game> when
// HOME is one; empty when neither is.
std::string journal_folder(std::string_view game, const char* xdg_state_home, const char* home);
// The same from the environment.
std::string journal_folder(std::string_view game);

// The game's folder opened once, for everything after to be reached
// relative to it: a folder of its own (never through a symbolic link), the
// player's, and writable by no one else (one of the player's with wider
// modes is narrowed to 0700).
struct PrivateFolder {
    PrivateFolder() = default;
    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&&) = delete;
    ~PrivateFolder();

    int fd = -1;
    // Why it cannot be used, in one line naming it ("/x belongs to another
    // user (uid 65534)"); empty when it can, or when it is missing.
    std::string problem;
    bool missing = false;
};
PrivateFolder open_private_folder(const std::string& folder);

class JournalFile final : public JournalSink {
public:
    // A new journal in `folder`, named by when its game started
    // (microseconds since the epoch): names sort by starting time, and two
    // games started at once get two files. The folder and the file are
    // created, and the file locked, at the first append.
    JournalFile(std::string folder, std::int64_t started_us);
    // A journal already open for appending and locked (one being resumed),
    // `bytes` long.
    JournalFile(int fd, std::string path, std::size_t bytes);
    ~JournalFile() override;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    bool append(std::string_view bytes) noexcept override;
    std::string failure() const override { return failure_; }

    // Closes the file, which also lets go of its lock. Safe to call twice.
    void close() noexcept;
    // Empty until the file exists.
    const std::string& path() const { return path_; }

private:
    bool open_new() noexcept;
    bool fail(const std::string& what, int error) noexcept;
    void remove_empty() noexcept;

    std::string folder_;
    std::int64_t started_us_ = 0;
    int fd_ = -1;
    std::string path_;
    std::size_t bytes_ = 0;
    bool failed_ = false;
    bool created_ = false;  // made by this game, not one resumed
    std::string failure_;
};

// One journal of the folder, as --journals lists them.
struct JournalEntry {
    std::string path;
    std::int64_t started_us = 0;
    std::optional<Journal> journal;  // none when it cannot be read
    // Then what is wrong: "line 3: not a seed: 'x'", or "refused: it belongs
    // to another user (uid 65534)" for one that is not the player's alone.
    std::string problem;
    bool in_play = false;            // a game plays it now
    int number = 0;                  // as --journals shows it, 1 the newest
    bool taken_over = false;         // another journal of the folder goes on with it
    bool resume_takes = false;       // the one --resume would go on with
};

// An unfinished journal taken for --resume: open, locked, ready to go on.
struct ResumableJournal {
    Journal journal;
    std::size_t bytes = 0;
    std::unique_ptr<JournalFile> file;
    std::int64_t started_us = 0;
};

struct ResumeSearch {
    std::optional<ResumableJournal> found;
    // Unfinished journals newer than the one found (or than all, when none
    // is) that a game elsewhere is playing.
    int newer_in_play = 0;
    // When none is found: the start of the newest that a game elsewhere
    // plays, for the player to be told so.
    std::optional<std::int64_t> in_play_started;
};

// The journal that --resume FILE (or the number --journals shows) means.
struct NamedResume {
    // Taken; from outside the folder (`copy`) it has no file yet, and goes
    // on in a new journal of the folder that starts with its text.
    std::optional<ResumableJournal> found;
    bool copy = false;
    std::string text;   // a copy's text, as the file holds it
    std::string error;  // else why not, in one line
};

class JournalFolder final : public JournalStore {
public:
    // `folder` empty: no journal can be kept, and the sinks say why.
    JournalFolder(std::string folder, std::string game, std::size_t read_cap = kJournalCap);

    std::unique_ptr<JournalSink> create(std::int64_t started_us) override;
    // Newest first.
    std::vector<JournalEntry> list() const;
    // The newest unfinished journal of the game that no game plays now and
    // none goes on with (another journal of the folder was taken over from
    // it); a newer one that a game holds is waited for, up to a second.
    ResumeSearch newest_unfinished() const;
    // The journal named by a path or by its number in list(); one that a
    // game holds is waited for, up to a second.
    NamedResume take(const std::string& meant) const;
    // Whether the journal at `path` (one of the folder's) is the one a bare
    // --resume would go on with once no game plays it.
    bool newest_for_resume(const std::string& path) const;
    // Why the folder cannot be used, in one line; empty when it can or does
    // not exist yet.
    std::string problem() const;

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::string game_;
    std::size_t read_cap_;
};

// What --journals prints for one journal: its number, start time, seed,
// keys, finished or unfinished (in play, played on in another journal, next
// for --resume), and the path.
std::string journal_list_line(const JournalEntry& entry);

// "the game of 2024-05-01 12:00:03 is being played in another terminal"
std::string in_play_line(std::int64_t started_us);
// What --resume FILE says of a finished journal.
std::string finished_line(const std::string& shown_path);

// What --resume says when the newest unfinished game is being played
// elsewhere and an older one is taken.
std::string resume_note(const ResumeSearch& search);

// A journal file named on the command line, read whole (see JournalRead).
JournalRead read_journal_file(const std::string& path, std::string_view game, std::size_t cap = kJournalCap);

// When a journal's game started, as its file name says; nullopt for a name
// that is not one of ours.
std::optional<std::int64_t> journal_started(std::string_view file_name);
// The file name for a game started at `started_us`, by process `pid`.
std::string journal_file_name(std::int64_t started_us, long pid, int attempt = 0);

}  // namespace console::term
