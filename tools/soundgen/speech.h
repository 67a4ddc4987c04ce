// Spoken words through CMU Flite's "rms" voice (the clearest of Flite's
// voices for short words), trimmed tight so words said one after another
// run together like speech.
#pragma once

#include <string>

#include "dsp.h"

namespace soundgen {

// Speaks `text`; the result is 16 kHz mono with a few milliseconds of
// silence at each end. Throws std::runtime_error if Flite gives no speech.
Sound Speak(const std::string& text);

}  // namespace soundgen
