#include "Effects.h"

#include <algorithm>
#include <cmath>

#include "Instruments.h"

namespace soundgen {

namespace {

Buffer monoBuffer(double seconds) { return Buffer(1, static_cast<int>(std::lround(seconds * kSampleRate)), false); }

}  // namespace

// Band-passed noise whose centre climbs while the rocket leaves and falls
// as it flies away, over low rumble.
Buffer rocketLaunch() {
  constexpr double kLength = 1.6;
  Buffer out = monoBuffer(kLength);
  Rng rng(0x0c4e7u);
  BandPass whoosh;
  LowPass hiss[2];
  LowPass rumble;
  rumble.setCutoff(150.0);
  for (int i = 0; i < out.frames(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double noise = rng.bipolar();
    const double rise = t < 0.35 ? t / 0.35 : std::exp(-(t - 0.35) / 0.5);
    const double centre = 400.0 + 2200.0 * rise;
    // The band-pass alone lets through a harsh hiss far above the centre.
    double air = whoosh.process(noise, centre, 2.0);
    for (LowPass& stage : hiss) {
      stage.setCutoff(centre * 2.0);
      air = stage.process(air);
    }
    const double low = 3.0 * rumble.process(noise);
    out.add(i, (0.8 * air + 0.6 * low) * swell(t, 0.06, 0.9, kLength - 0.9));
  }
  kick(out, 0.0, 0.25, 0.12);
  out.normalize(0.9);
  return out;
}

// The pitch falls exponentially from 1800 Hz to 180 Hz; a decaying FM
// modulator adds the buzz at the start and a soft clip the grit.
Buffer laserZap() {
  constexpr double kLength = 0.3;
  constexpr double kSweep = 0.22;
  Buffer out = monoBuffer(kLength);
  double phase = 0.0;
  double modulatorPhase = 0.0;
  for (int i = 0; i < out.frames(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double freq = 1800.0 * std::pow(0.1, std::min(t / kSweep, 1.0));
    phase += 2.0 * kPi * freq / kSampleRate;
    modulatorPhase += 2.0 * kPi * freq * 0.5 / kSampleRate;
    const double index = 2.5 * std::exp(-t / 0.08);
    const double tone = std::tanh(2.0 * std::sin(phase + index * std::sin(modulatorPhase)));
    out.add(i, tone * percussive(t, 0.002, 0.07) * swell(t, 0.0, kLength - 0.03, 0.03));
  }
  out.normalize(0.9);
  return out;
}

// A major arpeggio climbing two octaves, topped by a held note with vibrato.
Buffer speedJingle() {
  constexpr double kStep = 0.055;
  constexpr int kClimb[] = {69, 73, 76, 81, 85, 88};
  Buffer out = monoBuffer(1.0);
  for (int i = 0; i < 6; ++i) chip(out, i * kStep, noteFrequency(kClimb[i]), 0.12, 0.3);
  const double topStart = 6 * kStep;
  const double top = noteFrequency(93);
  double phase = 0.0;
  for (int i = 0; i < static_cast<int>(0.55 * kSampleRate); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    phase += 2.0 * kPi * top * (1.0 + 0.01 * std::sin(2.0 * kPi * 7.0 * t)) / kSampleRate;
    const double tone = std::sin(phase) + std::sin(3.0 * phase) / 3.0;
    out.add(std::lround(topStart * kSampleRate) + i, 0.3 * tone * swell(t, 0.01, 0.3, 0.25));
  }
  Rng rng(0x5eedu);
  BandPass sweep;
  for (int i = 0; i < static_cast<int>(0.45 * kSampleRate); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    out.add(i, 0.15 * sweep.process(rng.bipolar(), 800.0 + 9000.0 * t, 3.0) * swell(t, 0.05, 0.3, 0.15));
  }
  out.normalize(0.9);
  return out;
}

// E, then B, then the E major chord ringing out.
Buffer juiceJingle() {
  Buffer out = monoBuffer(1.6);
  bell(out, 0.0, noteFrequency(76), 0.15, 0.35, 0.0, 1.0, 0.8);
  bell(out, 0.12, noteFrequency(83), 0.15, 0.35, 0.0, 1.0, 0.8);
  for (int note : {76, 80, 83, 88}) bell(out, 0.26, noteFrequency(note), 0.2, 0.25, 0.0, 1.0, 0.8);
  out.normalize(0.9);
  return out;
}

// A long, low kick as the boom, then "ta-ta-taa" doubled an octave down.
Buffer kaboomJingle() {
  Buffer out = monoBuffer(1.6);
  kick(out, 0.0, 0.8, 0.25);
  Rng rng(0xb00du);
  LowPass dust;
  dust.setCutoff(900.0);
  for (int i = 0; i < static_cast<int>(0.4 * kSampleRate); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    out.add(i, 0.8 * dust.process(rng.bipolar()) * percussive(t, 0.002, 0.08));
  }
  const struct {
    double start;
    int note;
    double length;
  } fanfare[] = {{0.18, 74, 0.08}, {0.28, 74, 0.08}, {0.38, 81, 0.4}};
  for (const auto& n : fanfare) {
    chip(out, n.start, noteFrequency(n.note), n.length, 0.22);
    chip(out, n.start, noteFrequency(n.note - 12), n.length, 0.15);
  }
  out.normalize(0.9);
  return out;
}

}  // namespace soundgen
