#include "Music.h"

#include "Instruments.h"

namespace soundgen {

namespace {

// 100 beats a minute makes a sixteenth exactly 6615 samples.
constexpr double kBeat = 0.6;
constexpr double kSixteenth = kBeat / 4.0;
constexpr double kBar = kBeat * 4.0;
constexpr int kBars = 16;

// One bar's harmony: four pad notes, lowest first, and the bass root.
struct Chord {
  int notes[4];
  int root;
};

// Am7, Fmaj7, C, G, Am7, Fmaj7, Dm7, E7; played twice.
constexpr Chord kProgression[8] = {
    {{57, 60, 64, 67}, 45}, {{53, 57, 60, 64}, 41}, {{55, 60, 64, 67}, 48}, {{55, 59, 62, 67}, 43},
    {{57, 60, 64, 67}, 45}, {{53, 57, 60, 64}, 41}, {{57, 60, 62, 65}, 38}, {{56, 59, 62, 64}, 40},
};

// Held chords, a bar each, overlapping into the next as they release.
void addPads(Buffer& out, int bar, const Chord& chord) {
  for (int note : chord.notes) pad(out, bar * kBar, noteFrequency(note), kBar, 0.06);
}

// Root on the one, a syncopated push, the three, and an octave jump.
void addBass(Buffer& out, int bar, const Chord& chord) {
  const struct {
    int eighth;
    int eighths;
    int octave;
  } pattern[] = {{0, 3, 0}, {3, 1, 0}, {4, 2, 0}, {6, 1, 0}, {7, 1, 1}};
  for (const auto& n : pattern) {
    const double start = bar * kBar + n.eighth * kBeat / 2.0;
    bass(out, start, noteFrequency(chord.root + 12 * n.octave), n.eighths * kBeat / 2.0 - 0.02, 0.3);
  }
}

// Chord tones an octave up, rising and falling; eighths in the first half
// of the loop, sixteenths in the second. Each note echoes twice on the
// other side.
void addArpeggio(Buffer& out, int bar, const Chord& chord) {
  const int tones[5] = {chord.notes[0] + 12, chord.notes[1] + 12, chord.notes[2] + 12, chord.notes[3] + 12,
                        chord.notes[0] + 24};
  constexpr int kShape[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  const int step = bar < kBars / 2 ? 2 : 1;
  for (int i = 0; i < 16; i += step) {
    const double freq = noteFrequency(tones[kShape[i % 8]]);
    const double pan = i % 2 == 0 ? -0.4 : 0.4;
    const double start = bar * kBar + i * kSixteenth;
    bell(out, start, freq, 0.18, 0.1, pan);
    bell(out, start + 3 * kSixteenth, freq, 0.18, 0.035, -pan);
    bell(out, start + 6 * kSixteenth, freq, 0.18, 0.012, pan);
  }
}

// Kick on one and three, snare on two and four, off-beat hats; the last
// bar rolls into the loop's start with sixteenth hats.
void addDrums(Buffer& out, int bar) {
  const double start = bar * kBar;
  const unsigned seed = 1000u + static_cast<unsigned>(bar) * 64u;
  kick(out, start, 0.5);
  kick(out, start + 2 * kBeat, 0.5);
  if (bar % 2 == 1) kick(out, start + 3.5 * kBeat, 0.3);
  snare(out, start + kBeat, 0.12, seed);
  snare(out, start + 3 * kBeat, 0.12, seed + 1);
  const bool fill = bar == kBars - 1;
  for (int i = 0; i < 16; ++i) {
    const bool offBeat = i % 4 == 2;
    if (offBeat || (fill && i % 2 == 1)) hat(out, start + i * kSixteenth, offBeat ? 0.12 : 0.07, 0.3, seed + 2 + i);
  }
}

}  // namespace

// The arrangement is the same chord loop twice; the second half adds the
// faster arpeggio.
Buffer blessingLoop() {
  Buffer out(2, static_cast<int>(kBars * kBar * kSampleRate + 0.5), true);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kProgression[bar % 8];
    addPads(out, bar, chord);
    addBass(out, bar, chord);
    addArpeggio(out, bar, chord);
    addDrums(out, bar);
  }
  // Quieter than the effects, which play over it.
  out.normalize(0.55);
  return out;
}

}  // namespace soundgen
