// The speaker through the computer's audio.
#pragma once

#include <memory>

#include "console/clock.h"
#include "console/speaker.h"

namespace console {

// A speaker that synthesizes the requests, stamped on `clock`'s timeline, at
// their exact sample positions. The device opens on open(); if no device can
// be had it stays silent with identical timing, and status_note() says why.
std::unique_ptr<Speaker> make_audio_speaker(const Clock& clock);

}  // namespace console
