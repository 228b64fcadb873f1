// The five short effects: weapons and the three pick-up jingles.
#pragma once

#include "Synth.h"

namespace soundgen {

// A rocket launch: ignition thump, then a rising and falling whoosh.
Buffer rocketLaunch();
// A laser zap: a bright tone diving in pitch.
Buffer laserZap();
// Boost pick-up: a fast rising arpeggio over an upward sweep.
Buffer speedJingle();
// ArmorPlus pick-up: two bell notes opening into a warm major chord.
Buffer juiceJingle();
// RocketPlus pick-up: a low boom and a short fanfare.
Buffer kaboomJingle();

}  // namespace soundgen
