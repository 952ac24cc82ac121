/*
 * Points descriptor 2 at /dev/null and back; saved_ is -1 whenever nothing needs restoring.
 */
#include "quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace console::term {

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd < 0) return;  // then stderr stays as it is
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0) dup2(null_fd, STDERR_FILENO);
    close(null_fd);
}

void QuietStderr::restore() {
    if (saved_ < 0) return;
    // Text still buffered must go to /dev/null before descriptor 2 is real again.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
}

}  // namespace console::term
