// This test process in mount and (when not root) user namespaces of its
// own, so that it may mount a small tmpfs (a full disk, a read-only one)
// that the programs it starts see too. CTest runs each test in a process
// of its own; all in one process, the namespaces are made once.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace test_support {

inline bool write_proc(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// False when this machine allows no namespace of our own.
inline bool own_mounts() {
    static const bool ok = [] {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (uid == 0) {
            if (::unshare(CLONE_NEWNS) != 0) return false;
        } else {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
            write_proc("/proc/self/setgroups", "deny");
            write_proc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            write_proc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return ok;
}

// A tmpfs at `path` (which exists) with mount `options` ("size=8k") and
// `flags` (MS_RDONLY); false when this machine does not allow it.
inline bool mount_tmpfs(const std::string& path, const char* options, unsigned long flags = 0) {
    return own_mounts() && ::mount("tmpfs", path.c_str(), "tmpfs", flags, options) == 0;
}

}  // namespace test_support
