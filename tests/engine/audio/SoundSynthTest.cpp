/*
 * Runs the sound synthesiser at 44100 samples a second and measures what it returns, without
 * reference recordings. Two tests walk the synthesiser's own list of names, so a newly listed
 * sound meets the level and ending limits with no edit here; the others ask for sounds by name.
 * Peak and Rms reduce a buffer to the figures the limits apply to. The last test leaves synthesis
 * aside and checks the bytes of an encoded WAV.
 */
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace hearth {
namespace {

constexpr int kRate = 44100;

// Largest absolute sample in [from, to), with `to` capped at the buffer's end; an empty range
// gives 0.
float Peak(const std::vector<float>& s, size_t from, size_t to) {
  float p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

// Sums in double so small squares are not lost in a long buffer; the divisor of at least 1 makes
// an empty buffer give 0, not NaN.
float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double{v} * v;
  return static_cast<float>(std::sqrt(sum / std::max<size_t>(1, s.size())));
}

TEST(SoundSynth, EverySoundIsHeardAndNoneClips) {
  ASSERT_FALSE(SynthesisedSoundNames().empty());
  for (const std::string& name : SynthesisedSoundNames()) {
    SynthSound sound;
    ASSERT_TRUE(SynthesiseSound(name, kRate, sound)) << name;
    ASSERT_GT(sound.samples.size(), size_t{kRate / 100}) << name;
    const float peak = Peak(sound.samples, 0, sound.samples.size());
    EXPECT_LT(peak, 0.95f) << name << " clips";
    EXPECT_GT(peak, 0.3f) << name << " is too quiet";
    EXPECT_GT(Rms(sound.samples), 0.03f) << name << " is close to silence";
    // Peak's std::max passes over a NaN, so the peak limits alone would not notice one.
    for (float v : sound.samples) ASSERT_TRUE(std::isfinite(v)) << name;
  }
}

TEST(SoundSynth, OneShotsEndQuietlyAndLoopsJoinWithoutASeam) {
  for (const std::string& name : SynthesisedSoundNames()) {
    SynthSound sound;
    ASSERT_TRUE(SynthesiseSound(name, kRate, sound));
    const std::vector<float>& s = sound.samples;
    // The ending is judged against the sound's own peak: at 0.8, the last 44 samples must stay
    // below 0.08.
    const float peak = Peak(s, 0, s.size());
    if (!sound.loop) {
      // The last millisecond: no click where the sound is cut.
      EXPECT_LT(Peak(s, s.size() - kRate / 1000, s.size()), peak * 0.1f) << name;
      continue;
    }
    // The join of end and start steps no further than neighbouring samples do.
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 1.01f) << name;
  }
}

TEST(SoundSynth, LoopsHaveTheirLengthsAndTheMusicWholeBars) {
  struct Case {
    const char* name;
    double seconds;
  } cases[] = {
      {"engine", 1.0},
      {"ambience_birds", 12.0},
      {"ambience_kitchen", 10.0},
      {"ambience_restaurant", 12.0},
      {"music_menu", 8 * 4 * 60.0 / 120},  // eight bars at 120 beats a minute
      {"music_play", 8 * 4 * 60.0 / 108},
  };
  for (const Case& c : cases) {
    SynthSound sound;
    ASSERT_TRUE(SynthesiseSound(c.name, kRate, sound)) << c.name;
    EXPECT_TRUE(sound.loop) << c.name;
    // One sample of slack. For music_play, 32 beats at 108 a minute last about 17.78 s, or 784000
    // samples.
    EXPECT_NEAR(sound.samples.size() / double{kRate}, c.seconds, 1.0 / kRate) << c.name;
  }
}

TEST(SoundSynth, TheTypewriterKeyIsLouderThanTheMusicUnderIt) {
  // The speech box's clicks play at 0.8 over the music at 0.3 (content): they must stand out.
  SynthSound key, music;
  ASSERT_TRUE(SynthesiseSound("key", kRate, key));
  ASSERT_TRUE(SynthesiseSound("music_play", kRate, music));
  // Music peaking at 0.4 needs a key peak above 0.45.
  EXPECT_GT(Peak(key.samples, 0, key.samples.size()) * 0.8f,
            3.0f * Peak(music.samples, 0, music.samples.size()) * 0.3f);
}

TEST(SoundSynth, TheSameSoundEveryTimeAndUnknownNamesRefused) {
  SynthSound a, b, none;
  ASSERT_TRUE(SynthesiseSound("cheer", kRate, a));
  ASSERT_TRUE(SynthesiseSound("cheer", kRate, b));
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_FALSE(SynthesiseSound("trumpet", kRate, none));
}

TEST(SoundSynth, WavFilesAreMono16BitWithTheRightSize) {
  const std::vector<uint8_t> wav = EncodeWav({0.0f, 1.0f, -2.0f}, 22050);
  ASSERT_EQ(wav.size(), 44u + 6u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(wav[22], 1);  // mono
  EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);
  // Low byte first; the cast restores the sign, so 0x8001 reads as -32767.
  auto sample = [&](int i) { return static_cast<int16_t>(wav[44 + i * 2] | (wav[45 + i * 2] << 8)); };
  EXPECT_EQ(sample(1), 32767);
  EXPECT_EQ(sample(2), -32767) << "clamped";
}

}  // namespace
}  // namespace hearth
