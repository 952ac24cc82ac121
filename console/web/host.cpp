// The refusal of the page's options, sent on with the seeds there are, so
// that the page explains its ?seed= in the words of --help.
#include "host.h"

#include "console/options.h"

extern "C" void web_refused(const char* message) { web_refuse(message, console::kSeedRange); }
