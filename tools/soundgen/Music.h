// The music: a calm electronic loop in A minor.
#pragma once

#include "Synth.h"

namespace soundgen {

// Sixteen bars at 100 beats a minute (38.4 s), stereo. The loop length is
// a whole number of samples and every note ringing past the end continues
// at the start, so playing it over and over has no seam.
Buffer blessingLoop();

}  // namespace soundgen
