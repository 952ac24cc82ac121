// Keeps whatever libraries print (audio back ends, the terminal library) off
// the game screen: file descriptor 2 points at /dev/null until restore().
#pragma once

namespace console::term {

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr() { restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    void restore();

private:
    int saved_ = -1;
};

}  // namespace console::term
