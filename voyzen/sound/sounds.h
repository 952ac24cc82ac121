// The trip's tone sequences. Each plays to its end and leaves the speaker
// silent; none tests whether sound is on; their callers do.
#pragma once

#include "console/console.h"

namespace voyzen::sound {

using console::Console;

void introsnd(Console& con);
void blastoffsnd(Console& con);
void blastcrashsnd(Console& con);
void evadesnd(Console& con);
void phasersnd(Console& con);
void damagesnd(Console& con);
void meteorsnd(Console& con);
void radalarmsnd(Console& con);
void dustalarmsnd(Console& con);
void starsnd(Console& con);
void novasnd(Console& con);
void radiosnd(Console& con);
void aliensnd(Console& con);
void phasaliesnd(Console& con);
void hitsnd(Console& con);
void blowupsnd(Console& con);
void shotdownsnd(Console& con);
void crashsnd(Console& con);
void warningsnd(Console& con);
void timewarpsnd(Console& con);
void outwarpsnd(Console& con);
void stationsnd(Console& con);
void landgoodsnd(Console& con);
void landbadsnd(Console& con);
void tunesnd(Console& con);
void anthemsnd(Console& con);
void quitsnd(Console& con);

// The two patterns played inside the wheel and the time warp.
void spinsweep(Console& con);  // each spin of the cosmic wheel
void whirl(Console& con);      // after each guess in a time warp

}  // namespace voyzen::sound
