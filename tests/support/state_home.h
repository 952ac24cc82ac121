// A scratch state folder (XDG_STATE_HOME) for the games a test or a
// benchmark starts: their journal folders and files in it, a small tmpfs
// mounted over it when asked (a full or read-only disk), and all of it
// removed at the end.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "support/private_mounts.h"

namespace test_support {

namespace fs = std::filesystem;

class StateHome {
public:
    explicit StateHome(const char* prefix = "journal-state") {
        std::string name = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp");
        root_ = name;
    }
    ~StateHome() {
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

    const fs::path& root() const { return root_; }
    std::string env() const { return "XDG_STATE_HOME=" + root_.string(); }
    fs::path folder(const char* game) const { return root_ / game; }
    // The journal files of `game`, oldest first (their names sort by start).
    std::vector<fs::path> journals(const char* game) const {
        std::vector<fs::path> out;
        std::error_code e;
        for (const auto& f : fs::directory_iterator(folder(game), e)) {
            if (f.path().extension() == ".journal") out.push_back(f.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    bool mount_tmpfs(const char* options, unsigned long flags = 0) {
        if (!test_support::mount_tmpfs(root_.string(), options, flags)) return false;
        mounts_.push_back(root_.string());
        return true;
    }

private:
    fs::path root_;
    std::vector<std::string> mounts_;
};

}  // namespace test_support
