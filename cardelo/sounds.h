// The table's tone sequences. Each plays to the end and leaves the speaker
// silent; the caller decides whether sound is on.
#pragma once

#include "console/console.h"

namespace cardelo::sound {

void introsnd(console::Console& con);
void betsnd(console::Console& con);
void errorsnd(console::Console& con);
void winsnd(console::Console& con);
void losesnd(console::Console& con);
void pushsnd(console::Console& con);
void bjsnd(console::Console& con);
void winfinsnd(console::Console& con);
void losfinsnd(console::Console& con);
void brokesnd(console::Console& con);
void shufflesnd(console::Console& con);

}  // namespace cardelo::sound
