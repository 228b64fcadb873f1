#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// One xorshift32 step mapped to [-1, 1).
double Rng::bipolar() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<double>(state) / 2147483648.0 - 1.0;
}

// A silent buffer of the given size.
Buffer::Buffer(int channels, int frames, bool looping)
    : channelCount(channels), frameCount(frames), looping(looping), data(static_cast<size_t>(channels) * frames, 0.0) {}

// Equal-power panning keeps a sound equally loud wherever it sits.
void Buffer::add(long frame, double value, double pan) {
  if (!looping && (frame < 0 || frame >= frameCount)) return;
  long wrapped = frame % frameCount;
  if (wrapped < 0) wrapped += frameCount;
  const size_t base = static_cast<size_t>(wrapped) * channelCount;
  if (channelCount == 1) {
    data[base] += value;
    return;
  }
  const double angle = (pan + 1.0) * kPi / 4.0;
  data[base] += value * std::cos(angle) * std::sqrt(2.0);
  data[base + 1] += value * std::sin(angle) * std::sqrt(2.0);
}

// Peak normalisation; a silent buffer stays silent.
void Buffer::normalize(double peak) {
  double loudest = 0.0;
  for (double s : data) loudest = std::max(loudest, std::fabs(s));
  if (loudest == 0.0) return;
  const double gain = peak / loudest;
  for (double& s : data) s *= gain;
}

// Equal temperament around A4.
double noteFrequency(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// The attack stays linear so short clicks stay click-free.
double percussive(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Zero outside the note, so callers can render a little past its end.
double swell(double t, double attack, double releaseStart, double release) {
  if (t < 0.0) return 0.0;
  double level = t < attack ? t / attack : 1.0;
  if (t > releaseStart) level *= std::max(0.0, 1.0 - (t - releaseStart) / release);
  return level;
}

// The coefficient of a one-pole filter for a cut-off frequency.
void LowPass::setCutoff(double hz) { coefficient = 1.0 - std::exp(-2.0 * kPi * hz / kSampleRate); }

// One sample through the filter.
double LowPass::process(double in) {
  state += coefficient * (in - state);
  return state;
}

// Chamberlin's state-variable filter; stable while the centre stays well
// below a sixth of the sample rate.
double BandPass::process(double in, double centreHz, double q) {
  const double f = 2.0 * std::sin(kPi * centreHz / kSampleRate);
  const double high = in - low - band / q;
  band += f * high;
  low += f * band;
  return band;
}

}  // namespace soundgen
