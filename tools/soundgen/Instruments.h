// The voices the effects and the music are played with. Each call adds one
// note, starting at a time in seconds, into a buffer.
#pragma once

#include "Synth.h"

namespace soundgen {

// An FM bell: bright at the strike, mellowing as it rings. ratio is the
// modulator's frequency relative to the note, index the strike's brightness.
void bell(Buffer& out, double start, double freq, double decay, double gain, double pan, double ratio = 2.0,
          double index = 1.5);

// Odd harmonics with falling weights: a soft square wave, short and bright.
void chip(Buffer& out, double start, double freq, double length, double gain, double pan = 0.0);

// Two detuned, slowly swelling voices spread left and right.
void pad(Buffer& out, double start, double freq, double length, double gain);

// A round plucked bass: fundamental and two quiet harmonics.
void bass(Buffer& out, double start, double freq, double length, double gain);

// A sine whose pitch drops fast: a kick drum, or with a longer decay a boom.
void kick(Buffer& out, double start, double gain, double decay = 0.18);

// High-passed noise, very short. seed picks the noise, so every hit is
// reproducible.
void hat(Buffer& out, double start, double gain, double pan, unsigned seed);

// Band-passed noise over a short tone.
void snare(Buffer& out, double start, double gain, unsigned seed);

}  // namespace soundgen
