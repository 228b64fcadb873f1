#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

// Calls voice(t) for every frame of a note of the given duration and adds
// the result at the note's place in the buffer. The last 10 ms fade out, so
// cutting off a faint tail never clicks.
template <typename Voice>
void render(Buffer& out, double start, double duration, double pan, Voice voice) {
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(duration * kSampleRate);
  const double fadeFrames = 0.01 * kSampleRate;
  for (long i = 0; i < count; ++i) {
    const double fade = std::min(1.0, static_cast<double>(count - i) / fadeFrames);
    out.add(first + i, fade * voice(static_cast<double>(i) / kSampleRate), pan);
  }
}

double sine(double freq, double t) { return std::sin(2.0 * kPi * freq * t); }

}  // namespace

// Rendered for six decay times, after which it is inaudible.
void bell(Buffer& out, double start, double freq, double decay, double gain, double pan, double ratio, double index) {
  render(out, start, decay * 6.0, pan, [=](double t) {
    const double brightness = index * std::exp(-t / (decay * 0.5));
    const double tone = std::sin(2.0 * kPi * freq * t + brightness * sine(freq * ratio, t));
    return gain * percussive(t, 0.003, decay) * tone;
  });
}

// Harmonics above 9 add only harshness.
void chip(Buffer& out, double start, double freq, double length, double gain, double pan) {
  constexpr double kRelease = 0.03;
  render(out, start, length + kRelease, pan, [=](double t) {
    double tone = 0.0;
    for (int h = 1; h <= 9; h += 2) tone += sine(freq * h, t) / h;
    return gain * percussive(t, 0.004, length) * swell(t, 0.0, length, kRelease) * tone;
  });
}

// Sawtooth-like partials falling a little faster than 1/h, so the pad is
// warm rather than buzzy; the two voices drift apart slowly (chorus).
void pad(Buffer& out, double start, double freq, double length, double gain) {
  constexpr double kAttack = 0.8;
  constexpr double kRelease = 1.5;
  constexpr int kPartials = 6;
  double weights[kPartials];
  for (int h = 1; h <= kPartials; ++h) weights[h - 1] = 1.0 / std::pow(h, 1.4);
  for (int side = -1; side <= 1; side += 2) {
    const double detuned = freq * (1.0 + side * 0.004);
    render(out, start, length + kRelease, side * 0.6, [&](double t) {
      double tone = 0.0;
      for (int h = 1; h <= kPartials; ++h) tone += std::sin(2.0 * kPi * detuned * h * t + h * side) * weights[h - 1];
      return gain * swell(t, kAttack, length, kRelease) * tone;
    });
  }
}

// A short tail keeps consecutive notes from smearing.
void bass(Buffer& out, double start, double freq, double length, double gain) {
  constexpr double kRelease = 0.05;
  render(out, start, length + kRelease, 0.0, [=](double t) {
    const double tone = sine(freq, t) + 0.35 * sine(freq * 2.0, t) + 0.12 * sine(freq * 3.0, t);
    return gain * percussive(t, 0.005, 0.35) * swell(t, 0.0, length, kRelease) * tone;
  });
}

// Pitch falls from 120 Hz to 45 Hz; the phase is the integral of that curve.
void kick(Buffer& out, double start, double gain, double decay) {
  constexpr double kBase = 45.0;
  constexpr double kDrop = 75.0;
  constexpr double kDropTime = 0.04;
  render(out, start, decay * 6.0, 0.0, [=](double t) {
    const double phase = kBase * t + kDrop * kDropTime * (1.0 - std::exp(-t / kDropTime));
    return gain * percussive(t, 0.002, decay) * std::sin(2.0 * kPi * phase);
  });
}

// Noise minus its low part leaves the hiss.
void hat(Buffer& out, double start, double gain, double pan, unsigned seed) {
  Rng rng(seed);
  LowPass low;
  low.setCutoff(6000.0);
  render(out, start, 0.15, pan, [&](double t) {
    const double noise = rng.bipolar();
    return gain * percussive(t, 0.001, 0.025) * (noise - low.process(noise));
  });
}

void snare(Buffer& out, double start, double gain, unsigned seed) {
  Rng rng(seed);
  BandPass band;
  render(out, start, 0.5, 0.0, [&](double t) {
    const double noise = band.process(rng.bipolar(), 1800.0, 0.7);
    const double body = 0.5 * sine(185.0, t) * percussive(t, 0.001, 0.05);
    return gain * (noise * percussive(t, 0.001, 0.09) + body);
  });
}

}  // namespace soundgen
