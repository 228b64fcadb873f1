// Building blocks for the game's sounds: a seeded noise source, a sample
// buffer that wraps around (so loops are seamless), envelopes and filters.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// xorshift32: the same noise on every run and every machine.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  // Uniform in [-1, 1).
  double bipolar();

 private:
  uint32_t state;
};

// Interleaved float samples. In a looping buffer writes past the end wrap
// to the start, so a note that rings over the end of the loop carries on at
// its beginning; otherwise they are dropped.
class Buffer {
 public:
  Buffer(int channels, int frames, bool looping);

  int channels() const { return channelCount; }
  int frames() const { return frameCount; }
  const std::vector<double>& samples() const { return data; }

  // Adds a mono sample at frame, spread over the channels by pan (-1 left,
  // 0 centre, 1 right).
  void add(long frame, double value, double pan = 0.0);
  // Scales everything so that the loudest sample has the given magnitude.
  void normalize(double peak);

 private:
  int channelCount;
  int frameCount;
  bool looping;
  std::vector<double> data;
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteFrequency(int note);

// Linear attack, exponential decay towards silence: a struck or plucked
// sound. decay is the time for the level to fall to 1/e.
double percussive(double t, double attack, double decay);

// Attack, hold at full level until release starts, then a linear release.
double swell(double t, double attack, double releaseStart, double release);

// A one-pole low-pass filter, for taming noise and harmonics.
class LowPass {
 public:
  // Moves the cut-off; cheap enough to call every sample.
  void setCutoff(double hz);
  double process(double in);

 private:
  double coefficient = 1.0;
  double state = 0.0;
};

// A state-variable band-pass filter whose centre can sweep.
class BandPass {
 public:
  double process(double in, double centreHz, double q);

 private:
  double low = 0.0;
  double band = 0.0;
};

}  // namespace soundgen
