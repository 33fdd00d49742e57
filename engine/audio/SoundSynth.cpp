/*
 * Builds the game's sounds as float samples from sines, sawtooths and filtered noise, and packs
 * samples into WAV bytes. SynthesiseSound finds a name in kRecipes, seeds a Noise from it, sizes a
 * Canvas and lets the recipe's function mix into that. Recipes layer voices through Canvas::Voice,
 * which adds to what is there, and finish with Normalise, so gains inside a recipe matter only
 * relative to one another. Engine and ambience loops are then shortened by CloseSeam, while music
 * wraps round inside the Canvas. One Noise runs through a whole recipe, so an extra draw changes
 * the random values after it.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/core/NameHash.h"

namespace hearth {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kPi = kTau / 2;

// A small fixed-seed generator: the same sound on every machine and run.
class Noise {
 public:
  // A state of zero would stay zero through the shifts, so seed 0 becomes 1.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  float White() {  // -1..1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The low 24 bits fit a float exactly: 0 gives -1 and 0xffffff gives 16777215 / 8388607.5 - 1
    // = 1, so both ends can occur.
    return static_cast<float>(state_ & 0xffffff) / 8388607.5f - 1.0f;
  }
  float Range(float lo, float hi) { return lo + (White() * 0.5f + 0.5f) * (hi - lo); }
  // Range can return n itself when White gives 1, hence the cap: Pick(4) gives 0 to 3.
  int Pick(int n) { return std::min(n - 1, static_cast<int>(Range(0.0f, static_cast<float>(n)))); }

 private:
  uint32_t state_;
};

// A two-pole filter (the usual cookbook biquad).
class Biquad {
 public:
  static Biquad BandPass(double frequency, double q, int rate) {
    return Make(frequency, q, rate, [](double alpha, double) {
      return std::array<double, 3>{alpha, 0.0, -alpha};
    });
  }
  static Biquad LowPass(double frequency, double q, int rate) {
    return Make(frequency, q, rate, [](double, double cw) {
      return std::array<double, 3>{(1 - cw) / 2, 1 - cw, (1 - cw) / 2};
    });
  }
  static Biquad HighPass(double frequency, double q, int rate) {
    return Make(frequency, q, rate, [](double, double cw) {
      return std::array<double, 3>{(1 + cw) / 2, -(1 + cw), (1 + cw) / 2};
    });
  }
  // The output depends on the two samples before, so samples must come in time order, and a
  // separate sound needs its own Biquad or it starts with the ringing of the last.
  float operator()(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value moves first; the other way round x2_ would receive the new x and a step of
    // history would be lost.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return static_cast<float>(y);
  }

 private:
  template <typename F>
  static Biquad Make(double frequency, double q, int rate, F numerator) {
    // The frequency is held to 0.45 of the rate, short of the half where sin(w), and alpha with
    // it, reaches zero: 6500 Hz at a rate of 8000 becomes 3600.
    const double w = kTau * std::min(frequency, rate * 0.45) / rate;
    const double alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    const auto b = numerator(alpha, cw);
    const double a0 = 1 + alpha;
    Biquad f;
    // Dividing by a0 here leaves the output's own factor at 1, so operator() needs no division.
    f.b0_ = b[0] / a0, f.b1_ = b[1] / a0, f.b2_ = b[2] / a0;
    f.a1_ = -2 * cw / a0, f.a2_ = (1 - alpha) / a0;
    return f;
  }
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Where the sound is made: a buffer of a fixed length; a loop's buffer wraps,
// so a note or chirp that runs past the end goes on at the start.
struct Canvas {
  int rate;
  bool loop;
  std::vector<float> s;
  Canvas(int rate_, double seconds, bool loop_)
      : rate(rate_), loop(loop_), s(static_cast<size_t>(std::lround(seconds * rate_)), 0.0f) {}
  size_t Size() const { return s.size(); }
  double Seconds() const { return static_cast<double>(s.size()) / rate; }
  // A loop wraps an index in either direction: with 100 samples, 105 lands on 5 and -3 on 97.
  // Otherwise samples outside the buffer are dropped, so a voice too long for a one-shot is cut
  // off.
  void Add(long index, float v) {
    const long n = static_cast<long>(s.size());
    if (loop) index = ((index % n) + n) % n;
    if (index >= 0 && index < n) s[static_cast<size_t>(index)] += v;
  }
  // Adds `voice(t)` for t in 0..length seconds from `start` seconds.
  void Voice(double start, double length, const std::function<float(double)>& voice) {
    const long first = std::lround(start * rate);
    const long count = std::lround(length * rate);
    // The voice is called once a sample in time order, even where Add drops the result, so a
    // lambda may carry a phase or a filter from call to call. Its t counts from the voice's own
    // start, not the canvas's.
    for (long i = 0; i < count; ++i) Add(first + i, voice(static_cast<double>(i) / rate));
  }
};

// Rises in a straight line from 0 to 1; a time of zero or less means full level at once and avoids
// the division.
float Attack(double t, double seconds) {
  return seconds <= 0 ? 1.0f : static_cast<float>(std::min(1.0, t / seconds));
}
// `perSecond` is the rate in the exponent: Decay(0.01, 220) is exp(-2.2), about 0.11.
float Decay(double t, double perSecond) {
  return static_cast<float>(std::exp(-t * perSecond));
}
// A smooth fade at both ends of `length`, so nothing starts or stops with a click.
float Ends(double t, double length, double fade = 0.004) {
  // The nearer end sets the level. A length under twice the fade never reaches full: 0.03 s with a
  // 0.02 s fade peaks at 0.015 / 0.02 = 0.75.
  return static_cast<float>(std::clamp(std::min(t, length - t) / fade, 0.0, 1.0));
}
// Note 69 is 440 Hz and twelve notes double the pitch, so 81 gives 880 and 57 gives 220.
double NoteHz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Scales the loudest sample, of either sign, to `peak`. A silent or empty buffer is left alone, as
// there is no peak to divide by.
void Normalise(std::vector<float>& s, float peak) {
  float top = 0.0f;
  for (float v : s) top = std::max(top, std::abs(v));
  if (top <= 0.0f) return;
  const float k = peak / top;
  for (float& v : s) v *= k;
}

// A noise burst through a band-pass filter, shaped by `envelope`.
void NoiseBurst(Canvas& c, Noise& noise, double start, double length, double centre, double q,
                float gain, const std::function<float(double)>& envelope) {
  Biquad band = Biquad::BandPass(centre, q, c.rate);
  c.Voice(start, length, [&](double t) { return band(noise.White()) * envelope(t) * gain; });
}

// A sine whose pitch follows `hz(t)`, dying away: thuds, thunks and kicks.
void Thump(Canvas& c, double start, double length, const std::function<double(double)>& hz,
           double decay, double attack, float gain) {
  double phase = 0;
  c.Voice(start, length, [&](double t) {
    // The phase is summed sample by sample because the pitch moves: with hz = 80 - 40t, sin(kTau *
    // hz * t) would sweep as 80 - 80t, twice as fast.
    phase += kTau * hz(t) / c.rate;
    return static_cast<float>(std::sin(phase)) * gain * Decay(t, decay) * Attack(t, attack);
  });
}

// A sawtooth in -1..1 at a running phase (radians).
float Saw(double phase) {
  // Whole turns are taken off, so the phase may keep growing: a quarter turn gives 0.5, and at
  // half a turn the wave drops from 1 to -1.
  return static_cast<float>(2.0 * (phase / kTau - std::floor(phase / kTau + 0.5)));
}

// -- one-shot sounds ------------------------------------------------------

void ButtonClick(Canvas& c, Noise& noise) {
  double phase = 0;
  c.Voice(0, 0.03, [&](double t) {
    phase += kTau * (1900.0 - 9000.0 * t) / c.rate;
    return static_cast<float>(std::sin(phase)) * Decay(t, 220) * Attack(t, 0.0005);
  });
  NoiseBurst(c, noise, 0, 0.012, 4200, 1.2, 0.6f, [](double t) { return Decay(t, 500); });
  Normalise(c.s, 0.7f);
}

void TypewriterKey(Canvas& c, Noise& noise) {
  // The type bar striking (a bright clack) over the key's low thunk.
  NoiseBurst(c, noise, 0, 0.05, 3200, 2.0, 1.0f,
             [](double t) { return Decay(t, 140) * Attack(t, 0.0004); });
  NoiseBurst(c, noise, 0.004, 0.03, 6500, 3.0, 0.5f, [](double t) { return Decay(t, 260); });
  Thump(c, 0, 0.06, [](double) { return 170.0; }, 70, 0.001, 0.6f);
  Normalise(c.s, 0.9f);
}

void StepFloor(Canvas& c, Noise& noise) {
  Thump(c, 0, 0.12, [](double t) { return 110.0 - 200.0 * t; }, 45, 0.002, 1.0f);
  NoiseBurst(c, noise, 0.002, 0.06, 1500, 1.5, 0.8f,
             [](double t) { return Decay(t, 90) * Attack(t, 0.0008); });
  Normalise(c.s, 0.6f);
}

void StepGrass(Canvas& c, Noise& noise) {
  Biquad high = Biquad::HighPass(1800, 0.7, c.rate);
  Biquad low = Biquad::LowPass(7000, 0.7, c.rate);
  // Extra loudness of the current crackle. White passes 0.93 for about one sample in 29, which
  // sets this to 0.4..1.0 again.
  float grain = 0;
  c.Voice(0, 0.2, [&](double t) {
    // Blades brushing: noise in little crackles.
    if (noise.White() > 0.93f) grain = noise.Range(0.4f, 1.0f);
    // The fade goes by sample, not by second: it halves in about 173 samples, so a higher rate
    // makes the crackles shorter.
    grain *= 0.996f;
    return low(high(noise.White())) * (0.35f + grain) * Attack(t, 0.012) * Decay(t, 18) *
           Ends(t, 0.2);
  });
  Normalise(c.s, 0.5f);
}

// Adds without normalising, so the balance with the caller's other layers is kept; DoorOpen puts
// it first and DoorClose 0.05 s in.
void DoorLatch(Canvas& c, Noise& noise, double at, float gain) {
  NoiseBurst(c, noise, at, 0.03, 2600, 2.5, gain, [](double t) { return Decay(t, 180); });
}

void DoorOpen(Canvas& c, Noise& noise) {
  DoorLatch(c, noise, 0.0, 1.0f);
  // The hinge's creak: a buzzing tone wandering up, through a resonance.
  Biquad body = Biquad::BandPass(900, 3.0, c.rate);
  double phase = 0;
  // The creak fills what is left after the latch, 0.9 - 0.08 = 0.82 s, so it ends with the buffer.
  const double length = c.Seconds() - 0.08;
  c.Voice(0.08, length, [&](double t) {
    const double f = 170 + 90 * (t / length) + 25 * std::sin(kTau * 2.3 * t);
    phase += kTau * f / c.rate;
    const float saw = Saw(phase);
    // The comparison gives 0 or 1, so the level jumps between 0.6 and 1.0 eleven times a second,
    // as if the hinge were catching.
    const float stick = 0.6f + 0.4f * static_cast<float>(std::sin(kTau * 11 * t) > 0.2);
    return body(saw) * stick * Ends(t, length, 0.12);
  });
  Normalise(c.s, 0.6f);
}

void DoorClose(Canvas& c, Noise& noise) {
  Thump(c, 0, 0.35, [](double t) { return 80.0 - 40.0 * t; }, 14, 0.003, 1.0f);
  Biquad low = Biquad::LowPass(500, 0.8, c.rate);
  c.Voice(0, 0.2, [&](double t) { return low(noise.White()) * 1.5f * Decay(t, 30); });
  DoorLatch(c, noise, 0.05, 0.7f);
  Normalise(c.s, 0.75f);
}

void DoorSlide(Canvas& c, Noise& noise) {
  // The shop's glass door: a motor's hum under the panel's rush of air.
  Biquad air = Biquad::BandPass(1200, 0.8, c.rate);
  const double length = c.Seconds();
  c.Voice(0, length, [&](double t) {
    // Half a sine over the whole length, used squared below: 0 at both ends and 1 in the middle,
    // which makes Ends unnecessary.
    const float swell = static_cast<float>(std::sin(kPi * t / length));
    const double hum = std::sin(kTau * 120 * t) * 0.5 + std::sin(kTau * 240 * t) * 0.2;
    return (air(noise.White()) * 1.5f + static_cast<float>(hum) * 0.3f) * swell * swell;
  });
  Normalise(c.s, 0.5f);
}

void Horn(Canvas& c, Noise&) {
  Biquad low = Biquad::LowPass(2500, 0.7, c.rate);
  const double length = c.Seconds();
  c.Voice(0, length, [&](double t) {
    const double a = std::sin(kTau * 392 * t), b = std::sin(kTau * 494 * t);
    // tanh flattens the tops of the sines, adding the overtones that make the buzz; halving the
    // sum keeps it within -1..1.
    const float buzz = static_cast<float>(std::tanh(2.5 * a) + std::tanh(2.5 * b)) * 0.5f;
    return low(buzz) * Ends(t, length, 0.02);
  });
  Normalise(c.s, 0.7f);
}

void Kick(Canvas& c, Noise& noise) {
  // The pitch starts at 160 Hz and drops fast towards 50; after 0.1 s it is about 55.5.
  Thump(c, 0, 0.25, [](double t) { return 50.0 + 110.0 * std::exp(-t * 30); }, 16, 0.001, 1.0f);
  NoiseBurst(c, noise, 0, 0.03, 1800, 1.0, 0.9f, [](double t) { return Decay(t, 150); });
  Normalise(c.s, 0.85f);
}

// A voice saying a vowel: noise through two formants.
void Voice(Canvas& c, Noise& noise, double start, double length, double f1, double f2, float gain,
           double syllables) {
  Biquad a = Biquad::BandPass(f1, 4.0, c.rate), b = Biquad::BandPass(f2, 5.0, c.rate);
  // A random starting phase keeps overlapping voices from swelling together; `syllables` is the
  // number of swells a second.
  const double rate = syllables, offset = noise.Range(0, 6.28f);
  c.Voice(start, length, [&](double t) {
    // Squaring this below deepens the gaps between syllables: the midpoint 0.5 comes out as 0.25.
    const float speech = 0.5f + 0.5f * static_cast<float>(std::sin(kTau * rate * t + offset));
    return (a(noise.White()) + 0.6f * b(noise.White())) * gain * speech * speech *
           Ends(t, length, 0.15);
  });
}

void Cheer(Canvas& c, Noise& noise) {
  const double length = c.Seconds();
  for (int i = 0; i < 28; ++i) {
    const double start = noise.Range(0.0f, 0.35f);
    // The length is taken from what is left after the start, so a voice ends with the canvas or up
    // to 0.5 s before it.
    Voice(c, noise, start, length - start - noise.Range(0.0f, 0.5f), noise.Range(500, 900),
          noise.Range(1100, 2300), noise.Range(0.5f, 1.0f), noise.Range(0.5f, 1.5f));
  }
  // Clapping.
  for (int i = 0; i < 90; ++i) {
    const double at = noise.Range(0.1f, static_cast<float>(length - 0.6));
    NoiseBurst(c, noise, at, 0.025, noise.Range(1200, 2400), 1.2, noise.Range(0.8f, 1.6f),
               [](double t) { return Decay(t, 160); });
  }
  for (size_t i = 0; i < c.Size(); ++i) {  // swells in, dies away
    const double t = static_cast<double>(i) / c.rate;
    // With 2.6 s the level is full from 0.25 s to 1.7 s and down to half at 2.15 s. Normalise
    // comes after this, as the shaping can lower the peak.
    c.s[i] *= static_cast<float>(std::min(1.0, t / 0.25) * std::min(1.0, (length - t) / 0.9));
  }
  Normalise(c.s, 0.7f);
}

void FailSting(Canvas& c, Noise&) {
  // A sad trombone: four falling notes, the last one wobbling.
  const int notes[] = {67, 66, 65, 64};
  const double starts[] = {0.0, 0.32, 0.64, 0.96}, lengths[] = {0.3, 0.3, 0.3, 0.9};
  for (int n = 0; n < 4; ++n) {
    // Filter and phase are new for each note, so no ringing carries over from the note before.
    Biquad low = Biquad::LowPass(1400, 1.2, c.rate);
    double phase = 0;
    // Played an octave below the table: 67 - 12 is note 55, 196 Hz.
    const double hz = NoteHz(notes[n] - 12), length = lengths[n];
    c.Voice(starts[n], length, [&](double t) {
      const double vibrato = n == 3 ? 1.0 + 0.02 * std::sin(kTau * 6 * t) : 1.0;
      // The last note also sags by 4 percent a second, which is 3.6 percent by its end at 0.9 s.
      phase += kTau * hz * vibrato * (1.0 - (n == 3 ? 0.04 * t : 0.0)) / c.rate;
      return low(Saw(phase)) * Ends(t, length, 0.03) * (n == 3 ? Decay(t, 1.2) : 1.0f);
    });
  }
  Normalise(c.s, 0.6f);
}

// -- loops -----------------------------------------------------------------

// The first and last part of a loop made of running noise cross-faded, so the
// repeat has no seam.
void CloseSeam(std::vector<float>& s, size_t fade) {
  // The two blended parts must not overlap; a shorter buffer keeps its full length, unblended.
  if (s.size() < fade * 2) return;
  for (size_t i = 0; i < fade; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(fade);
    // With 8 samples and a fade of 2, s[0] becomes s[6], s[1] is half s[1] and half s[7], and 6
    // samples stay. The new last one, s[5], was followed by s[6] to begin with, so the repeat runs
    // on. The weights add up to 1, so the peak set by Normalise isn't exceeded.
    s[i] = s[i] * k + s[s.size() - fade + i] * (1.0f - k);
  }
  s.resize(s.size() - fade);
}

void EngineLoop(Canvas& c, Noise& noise) {
  // A four-stroke idle at 55 Hz firing: whole cycles fill the loop.
  Biquad rumble = Biquad::LowPass(300, 0.8, c.rate);
  Biquad low = Biquad::LowPass(1200, 0.7, c.rate);
  // Must stay a whole number: CloseSeam blends samples 1.0 s apart, which is 55 cycles here, while
  // 55.5 would put them half a cycle out and weaken the tone during the fade.
  const double f = 55.0;
  c.Voice(0, c.Seconds(), [&](double t) {
    // A pulse from 0 to 1 once a cycle, narrowed by the cube: the midpoint 0.5 becomes 0.125. It
    // gates the noise fully but the tone only down to 0.55.
    const double firing = std::pow(0.5 + 0.5 * std::sin(kTau * f * t), 3.0);
    const double tone = std::sin(kTau * f * t) + 0.6 * std::sin(kTau * 2 * f * t + 0.5) +
                        0.35 * std::sin(kTau * 3 * f * t + 1.1) + 0.2 * std::sin(kTau * 4 * f * t);
    return low(static_cast<float>(tone * (0.55 + 0.45 * firing))) +
           rumble(noise.White()) * 0.6f * static_cast<float>(firing);
  });
  Normalise(c.s, 0.6f);
}

void Chirp(Canvas& c, Noise& noise, double at) {
  const int notes = 2 + noise.Pick(4);
  const double base = noise.Range(2600, 4200), sweep = noise.Range(-1500, 1800);
  const float gain = noise.Range(0.3f, 1.0f);
  for (int n = 0; n < notes; ++n) {
    double phase = 0;
    const double length = noise.Range(0.05f, 0.11f);
    c.Voice(at + n * (length + 0.03), length, [&](double t) {
      // At the extremes this runs from 2600 - 1500 - 120 = 980 Hz to 4200 + 1800 + 120 = 6120 Hz,
      // so the pitch stays above zero.
      phase += kTau * (base + sweep * t / length + 120 * std::sin(kTau * 40 * t)) / c.rate;
      return static_cast<float>(std::sin(phase)) * gain * Ends(t, length, 0.015);
    });
  }
}

void BirdsLoop(Canvas& c, Noise& noise) {
  Biquad wind = Biquad::LowPass(400, 0.6, c.rate);
  c.Voice(0, c.Seconds(), [&](double t) {
    // The wind's swell takes 6 s, so it fits the 12 s loop twice and matches itself where the ends
    // are blended.
    return wind(noise.White()) * (0.25f + 0.1f * static_cast<float>(std::sin(kTau * t / 6)));
  });
  // Starts are spread over the long canvas, 12.5 s before CloseSeam; a chirp that passes its end
  // is cut there, where the blend has already faded it out.
  for (int i = 0; i < 26; ++i) Chirp(c, noise, noise.Range(0, static_cast<float>(c.Seconds())));
  Normalise(c.s, 0.5f);
}

void Clink(Canvas& c, Noise& noise, double at, float gain) {
  const double partials[] = {1.0, 2.76, 5.4};
  const double base = noise.Range(1800, 3000);
  for (int p = 0; p < 3; ++p)
    c.Voice(at, 0.4, [&](double t) {
      // Higher partials are quieter and die sooner: gains 1, 1/2 and 1/3, decays 12, 20 and 28.
      // Even the slowest is below 1 percent after 0.4 s, so there is no end fade.
      return static_cast<float>(std::sin(kTau * base * partials[p] * t)) * gain / (p + 1.0f) *
             Decay(t, 12 + p * 8) * Attack(t, 0.0005);
    });
}

void KitchenLoop(Canvas& c, Noise& noise) {
  // The fridge's hum, a pot bubbling, now and then a spoon on a plate.
  Biquad air = Biquad::LowPass(900, 0.7, c.rate);
  c.Voice(0, c.Seconds(), [&](double t) {
    // 50, 100 and 150 Hz make whole cycles in the 10 s loop, so the hum stays in phase across the
    // seam.
    const double hum =
        std::sin(kTau * 50 * t) * 0.5 + std::sin(kTau * 100 * t) * 0.3 + std::sin(kTau * 150 * t) * 0.12;
    return static_cast<float>(hum) * 0.25f + air(noise.White()) * 0.2f;
  });
  for (int i = 0; i < 60; ++i) {
    double phase = 0;
    const double hz = noise.Range(180, 420), length = noise.Range(0.03f, 0.07f);
    c.Voice(noise.Range(0, static_cast<float>(c.Seconds())), length, [&](double t) {
      // A bubble triples its pitch over its life: 200 Hz at the start is 600 Hz at the end.
      phase += kTau * hz * (1 + 2 * t / length) / c.rate;
      return static_cast<float>(std::sin(phase)) * 0.25f * Ends(t, length, 0.01);
    });
  }
  for (int i = 0; i < 5; ++i)
    Clink(c, noise, noise.Range(0, static_cast<float>(c.Seconds())), noise.Range(0.2f, 0.45f));
  Normalise(c.s, 0.45f);
}

void RestaurantLoop(Canvas& c, Noise& noise) {
  for (int i = 0; i < 14; ++i) {
    // Each voice talks in turns, so the murmur rises and falls.
    const double start = noise.Range(0, static_cast<float>(c.Seconds()));
    Voice(c, noise, start, noise.Range(2.0f, 5.0f), noise.Range(450, 800), noise.Range(1100, 1900),
          noise.Range(0.4f, 1.0f), noise.Range(2.5f, 4.5f));
    Voice(c, noise, start + 6, noise.Range(2.0f, 5.0f), noise.Range(450, 800),
          noise.Range(1100, 1900), noise.Range(0.4f, 1.0f), noise.Range(2.5f, 4.5f));
  }
  for (int i = 0; i < 10; ++i)
    Clink(c, noise, noise.Range(0, static_cast<float>(c.Seconds())), noise.Range(0.15f, 0.4f));
  Normalise(c.s, 0.45f);
}

// -- music -----------------------------------------------------------------

struct Song {
  // kRecipes repeats the tempo and bar count to get the canvas length, so a change to a song's bpm
  // or bars must be made there too.
  double bpm;
  int bars;
  // Neither this nor the melody may be empty: Music takes indexes modulo their sizes.
  std::vector<std::vector<int>> chords;  // one a bar, MIDI notes (root first)
  std::vector<int> melody;               // one an eighth, 0: rest, -1: hold
  bool bouncy;                           // the play loop's marimba and skipping bass
};

void Pluck(Canvas& c, double at, double hz, double length, float gain, double bright) {
  c.Voice(at, length, [&](double t) {
    const double v = std::sin(kTau * hz * t) + bright * 0.4 * std::sin(kTau * hz * 2 * t) +
                     bright * 0.15 * std::sin(kTau * hz * 4 * t) * std::exp(-t * 20);
    // The decay is scaled to the length, so long and short notes alike end at exp(-4), about 2
    // percent, and Ends takes that to zero.
    return static_cast<float>(v) * gain * Decay(t, 4.0 / length) * Ends(t, length, 0.005);
  });
}

void Lead(Canvas& c, double at, double hz, double length, float gain) {
  c.Voice(at, length, [&](double t) {
    // The vibrato's swing grows over the first quarter second, so a short note stays nearly plain.
    const double vibrato = 1.0 + 0.004 * std::sin(kTau * 5 * t) * std::min(1.0, t * 4);
    const double x = kTau * hz * vibrato * t;
    // The overtones are multiples of the same phase x, so they follow the vibrato and stay in tune
    // with the fundamental.
    const double v = std::sin(x) + 0.3 * std::sin(2 * x) + 0.12 * std::sin(3 * x);
    return static_cast<float>(v) * gain * Ends(t, length, 0.02) * (0.75f + 0.25f * Decay(t, 3));
  });
}

void Bass(Canvas& c, double at, double hz, double length, float gain) {
  c.Voice(at, length, [&](double t) {
    const double x = hz * t;
    // A triangle wave made from the distance to the nearest whole cycle: x = 0 gives -1, 0.25
    // gives 0 and 0.5 gives 1. As it starts at -1, the fade in Ends is what prevents a click.
    const double tri = 4.0 * std::abs(x - std::floor(x + 0.5)) - 1.0;
    return static_cast<float>(tri) * gain * Ends(t, length, 0.01) * (0.6f + 0.4f * Decay(t, 6));
  });
}

void Drums(Canvas& c, Noise& noise, double at, double beat, bool bouncy) {
  for (int b = 0; b < 4; ++b) {
    const double t0 = at + b * beat;
    if (b % 2 == 0 || bouncy) {  // kick
      Thump(c, t0, 0.18, [](double t) { return 45 + 80 * std::exp(-t * 35); }, 18, 0.0, 0.5f);
    }
    if (b % 2 == 1) NoiseBurst(c, noise, t0, 0.12, 1800, 0.9, 0.35f, [](double t) {
        return Decay(t, 30);  // a soft snare
      });
    NoiseBurst(c, noise, t0 + beat / 2, 0.04, 8000, 1.0, 0.18f,
               [](double t) { return Decay(t, 90); });  // the off-beat hat
  }
}

void Music(Canvas& c, Noise& noise, const Song& song) {
  // At 120 bpm a beat is 0.5 s and a bar 2 s, so 8 bars fill the 16 s canvas.
  const double beat = 60.0 / song.bpm, bar = beat * 4;
  for (int b = 0; b < song.bars; ++b) {
    const std::vector<int>& chord = song.chords[static_cast<size_t>(b) % song.chords.size()];
    const double t0 = b * bar;
    // Bass: the root, on the beats (the play loop skips).
    for (int i = 0; i < 4; ++i) {
      // Two octaves below the root; the play loop goes up a fifth, 7 semitones, on the second and
      // fourth beats. Root 65 gives 41, 48, 41, 48.
      const int note = chord[0] - 24 + ((song.bouncy && i % 2 == 1) ? 7 : 0);
      Bass(c, t0 + i * beat, NoteHz(note), beat * (song.bouncy ? 0.5 : 0.9), 0.45f);
    }
    // The chord as a plucked arpeggio in eighths.
    for (int i = 0; i < 8; ++i) {
      // Steps 3 to 5 go up an octave, so a three-note chord {60, 64, 67} runs 60 64 67 72 76 79 60
      // 64, before the 12 taken off below.
      const int note = chord[static_cast<size_t>(i) % chord.size()] + ((i / 3) % 2 ? 12 : 0);
      // A note lasts a beat but the next comes after half of one, so they ring into each other;
      // the song's last one runs past the end and wraps to the start.
      Pluck(c, t0 + i * beat / 2, NoteHz(note - 12), beat, 0.16f, song.bouncy ? 1.5 : 0.6);
    }
    Drums(c, noise, t0, beat, song.bouncy);
  }
  // The tune: eighths, a held note lasting on through -1 entries.
  const size_t eighths = static_cast<size_t>(song.bars) * 8;
  for (size_t i = 0; i < eighths; ++i) {
    const int note = song.melody[i % song.melody.size()];
    // Skips rests and holds alike; a hold has already been counted into the note before it.
    if (note <= 0) continue;
    // Counts the note and the holds after it, up to a bar: 72, -1, -1 gives 3 eighths, which at
    // 120 bpm is 3 * 0.25 * 0.95 = 0.71 s. The 0.95 leaves a small gap before the next note.
    size_t held = 1;
    while (held < 8 && song.melody[(i + held) % song.melody.size()] == -1) ++held;
    const double at = static_cast<double>(i) * beat / 2, length = held * beat / 2 * 0.95;
    if (song.bouncy)
      Pluck(c, at, NoteHz(note), length + 0.2, 0.28f, 2.0);
    else
      Lead(c, at, NoteHz(note), length, 0.2f);
  }
  Normalise(c.s, 0.6f);
}

Song MenuSong() {
  // C, G, A minor, F: bright and easy, for choosing what to play.
  Song s{120, 8, {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}, {}, false};
  // 64 entries, two bars to a row, fill the 8 bars, while the four chords go round twice.
  s.melody = {72, -1, 74, 76, -1, 79, 76, -1,  74, -1, 71, 74, -1, 79, 74, -1,
              72, -1, 76, 72, -1, 69, 72, -1,  77, -1, 76, 74, -1, 72, 69, -1,
              72, -1, 74, 76, -1, 79, 81, -1,  79, -1, 77, 74, -1, 71, 74, -1,
              76, -1, 72, 69, -1, 72, 76, -1,  77, 76, 74, 72, -1, -1, 0,  0};
  return s;
}

Song PlaySong() {
  // F, D minor, B flat, C: a skipping tune under the day's chores.
  Song s{108, 8, {{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}}, {}, true};
  s.melody = {77, 0,  81, 0,  84, 81, 0,  77,  74, 0,  77, 81, 0,  77, 74, 0,
              70, 0,  74, 77, 0,  74, 70, 0,   72, 74, 76, 79, -1, 76, 72, 0,
              77, 0,  81, 84, 0,  86, 84, 81,  74, 0,  77, 0,  81, 0,  77, 0,
              82, 81, 79, 77, 0,  74, 70, 0,   72, 0,  76, 79, -1, -1, 77, 0};
  return s;
}

struct Recipe {
  const char* name;
  double seconds;  // for music: worked out from the song
  bool loop;
  // Gets a zeroed canvas and a generator seeded from the name.
  void (*make)(Canvas&, Noise&);
};

// -- moments ---------------------------------------------------------------

// A bell: a sine and its inharmonic partials, ringing away.
void Bell(Canvas& c, double at, double hz, double length, float gain) {
  c.Voice(at, length, [&](double t) {
    // Partials at 2.76 and 5.4 times the pitch aren't whole multiples, hence the metallic sound;
    // their extra decays leave the plain sine ringing last.
    const double v = std::sin(kTau * hz * t) + 0.45 * std::sin(kTau * hz * 2.76 * t) * std::exp(-t * 6) +
                     0.2 * std::sin(kTau * hz * 5.4 * t) * std::exp(-t * 12);
    return static_cast<float>(v) * gain * Decay(t, 3.5 / length) * Ends(t, length, 0.003);
  });
}

void Chime(Canvas& c, Noise&) {
  // An objective reached: two bright bell notes a fifth apart, the second ringing on.
  Bell(c, 0.0, NoteHz(84), 0.5, 0.6f);
  // Ends at 0.09 + 0.8 = 0.89 s, just inside the recipe's 0.9 s.
  Bell(c, 0.09, NoteHz(91), 0.8, 0.5f);
  Normalise(c.s, 0.55f);
}

void Tick(Canvas& c, Noise& noise) {
  // A chore done: a short wooden tick and a tiny high bell.
  NoiseBurst(c, noise, 0, 0.03, 3200, 3.0, 1.0f, [](double t) { return Decay(t, 200); });
  Bell(c, 0.01, NoteHz(96), 0.18, 0.35f);
  Normalise(c.s, 0.45f);
}

void Fanfare(Canvas& c, Noise&) {
  // A level won: a rising brass call over a held major chord.
  const int call[] = {67, 72, 76, 79};
  // Notes of 0.16 s start 0.13 s apart, so they overlap slightly; the last is held for 1.0 s into
  // the chord.
  for (int n = 0; n < 4; ++n) Lead(c, 0.13 * n, NoteHz(call[n]), n == 3 ? 1.0 : 0.16, 0.5f);
  for (int note : {60, 64, 67, 72}) Lead(c, 0.52, NoteHz(note), 1.05, 0.22f);
  Bass(c, 0.52, NoteHz(48), 1.0, 0.4f);
  Normalise(c.s, 0.65f);
}

void SoftSting(Canvas& c, Noise&) {
  // A level lost: two soft falling notes over a low minor chord, fading.
  Pluck(c, 0.0, NoteHz(69), 0.5, 0.5f, 0.3);
  Pluck(c, 0.28, NoteHz(65), 1.1, 0.5f, 0.3);
  for (int note : {50, 53, 57}) Lead(c, 0.28, NoteHz(note), 1.1, 0.15f);
  Normalise(c.s, 0.45f);
}

void MenuMusic(Canvas& c, Noise& n) {
  Music(c, n, MenuSong());
}
void PlayMusic(Canvas& c, Noise& n) {
  Music(c, n, PlaySong());
}

// A one-shot's seconds must cover its latest voice, or Canvas cuts it. A looping entry is
// cross-faded unless its name begins with music_. The name also seeds the noise, so renaming an
// entry can change its sound.
const Recipe kRecipes[] = {
    {"click", 0.04, false, ButtonClick},
    {"key", 0.07, false, TypewriterKey},
    {"step_floor", 0.14, false, StepFloor},
    {"step_grass", 0.22, false, StepGrass},
    {"door_open", 0.9, false, DoorOpen},
    {"door_close", 0.45, false, DoorClose},
    {"door_slide", 0.7, false, DoorSlide},
    {"engine", 1.0, true, EngineLoop},
    {"horn", 0.55, false, Horn},
    {"kick", 0.26, false, Kick},
    {"cheer", 2.6, false, Cheer},
    {"fail", 2.0, false, FailSting},
    {"chime", 0.9, false, Chime},
    {"tick", 0.2, false, Tick},
    {"fanfare", 1.6, false, Fanfare},
    {"sting", 1.4, false, SoftSting},
    {"ambience_birds", 12.0, true, BirdsLoop},
    {"ambience_kitchen", 10.0, true, KitchenLoop},
    {"ambience_restaurant", 12.0, true, RestaurantLoop},
    {"music_menu", 8 * 4 * 60.0 / 120, true, MenuMusic},
    {"music_play", 8 * 4 * 60.0 / 108, true, PlayMusic},
};

}  // namespace

const std::vector<std::string>& SynthesisedSoundNames() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const Recipe& r : kRecipes) names.emplace_back(r.name);
    return names;
  }();
  return kNames;
}

// `out` is written only once a recipe has matched and run, so an unknown name leaves it as it was.
bool SynthesiseSound(std::string_view name, int rate, SynthSound& out) {
  for (const Recipe& r : kRecipes) {
    if (name != r.name) continue;
    Noise noise(NameHash(name));
    // Loops of running sound are made a little long and their ends cross-faded
    // (the engine's tone lines up: the overlap is whole cycles apart); music wraps.
    const bool noisyLoop = r.loop && name.substr(0, 6) != "music_";
    const double fade = noisyLoop ? 0.5 : 0.0;
    // At 48000 samples a second the engine gets 1.5 s, 72000 samples; CloseSeam takes off 24000
    // and leaves the recipe's 1.0 s. Wrapping is off for such loops, as the extra part must stay
    // at the end for the blend.
    Canvas canvas(rate, r.seconds + fade, r.loop && !noisyLoop);
    r.make(canvas, noise);
    if (noisyLoop) CloseSeam(canvas.s, static_cast<size_t>(fade * rate));
    out.name = r.name;
    out.loop = r.loop;
    out.samples = std::move(canvas.s);
    return true;
  }
  return false;
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * 2;
  std::vector<uint8_t> wav;
  wav.reserve(44 + dataBytes);
  auto put = [&](uint32_t value, int bytes) {
    // Lowest byte first, as WAV wants whatever the machine's own order: put(0x1234, 2) writes 34
    // 12.
    for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  // This size leaves out the first tag and the field itself: 44 + dataBytes - 8.
  put(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(static_cast<uint32_t>(rate), 4);
  // Bytes a second, then bytes a frame, then bits a sample: all three follow from 16-bit mono and
  // must change together with the sample loop.
  put(static_cast<uint32_t>(rate) * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(dataBytes, 4);
  for (float v : samples) {
    // Clamping first keeps the product within 16 bits; 1 becomes 32767 and -1 becomes -32767.
    const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    put(static_cast<uint16_t>(s), 2);
  }
  return wav;
}

}  // namespace hearth
