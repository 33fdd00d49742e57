#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "desktop/SoundOutput.h"
#include "engine/audio/AudioSource.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

uint32_t ReadLe(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}

TEST(SoundOutput, TheGeneratedClickIsAShortMonoWavThatFadesOut) {
  const std::vector<uint8_t> wav = MakeClickWav(48000);
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
  EXPECT_EQ(ReadLe(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(ReadLe(wav, 22, 2), 1u);      // mono
  EXPECT_EQ(ReadLe(wav, 24, 4), 48000u);  // sample rate
  const uint32_t samples = ReadLe(wav, 40, 4) / 2;
  EXPECT_NEAR(samples / 48000.0, 0.025, 0.002);
  auto sample = [&](uint32_t i) { return static_cast<int16_t>(ReadLe(wav, 44 + i * 2, 2)); };
  int peakStart = 0, peakEnd = 0;
  for (uint32_t i = 0; i < samples / 4; ++i)
    peakStart = std::max(peakStart, std::abs(int{sample(i)}));
  for (uint32_t i = samples * 3 / 4; i < samples; ++i)
    peakEnd = std::max(peakEnd, std::abs(int{sample(i)}));
  EXPECT_GT(peakStart, 8000);          // audible
  EXPECT_LT(peakEnd, peakStart / 10);  // and gone by the end: no click at the cut
}

class SoundOutputOnDummyDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    // The machine's sound device is not the test's business.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<uint8_t> wav = MakeClickWav();
    std::filesystem::create_directories(dir_.Path() / "sounds");
    std::ofstream out(dir_.Path() / "sounds/tick.wav", std::ios::binary);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  test::TempDir dir_;
};

TEST_F(SoundOutputOnDummyDriver, PlaysClipFilesAndAClickForMissingOnes) {
  SoundOutput sound(AssetFolders({dir_.Path()}));
  ASSERT_TRUE(sound.Open());
  EXPECT_EQ(sound.GetDriver(), "dummy");
  sound.Play(SoundClip{"tick"}, 0.5f);
  EXPECT_TRUE(sound.GetMissing().empty());
  sound.Play(SoundClip{"typewriter"}, 1.0f);
  sound.Play(SoundClip{"typewriter"}, 1.0f);
  ASSERT_EQ(sound.GetMissing().size(), 1u) << "reported once";
  EXPECT_EQ(sound.GetMissing()[0], "typewriter");
  EXPECT_EQ(sound.GetPlayingCount(), 3);
}

TEST_F(SoundOutputOnDummyDriver, AnAudioSourceInTheGameIsHeard) {
  SoundOutput sound(AssetFolders({dir_.Path()}));
  ASSERT_TRUE(sound.Open());
  test::TestEngine engine(WithoutSystems());
  engine->SetAudioOutput(&sound);
  AudioSource* source = engine->CreateObject("Speaker").AddComponent<AudioSource>();
  source->clip = SoundClip{"tick"};
  source->volume = 0.8f;
  source->Play();
  EXPECT_EQ(sound.GetPlayingCount(), 1);
  EXPECT_TRUE(engine.HasLine("sound", "tick"));
  engine->SetAudioOutput(nullptr);
}

TEST_F(SoundOutputOnDummyDriver, LoopsPlayOnTheirOwnChannelsAndTheNextScenesMusicCarriesOn) {
  SoundOutput sound(AssetFolders({dir_.Path()}));
  ASSERT_TRUE(sound.Open());
  sound.SetLoop(1, SoundClip{"tick"}, 0.4f, 1.0f);
  sound.SetLoop(1, SoundClip{"tick"}, 0.5f, 1.5f);  // the same loop, louder and higher
  EXPECT_EQ(sound.GetLoopCount(), 1);
  EXPECT_EQ(sound.GetPlayingCount(), 0) << "loops leave the one-shot channels free";
  sound.Play(SoundClip{"tick"}, 1.0f);
  EXPECT_EQ(sound.GetPlayingCount(), 1);

  sound.StopLoop(1);  // the scene ends: its music fades...
  sound.SetLoop(2, SoundClip{"tick"}, 0.4f, 1.0f);  // ...and the next scene's same music takes it up
  EXPECT_EQ(sound.GetLoopCount(), 1);
  sound.SetLoop(3, SoundClip{"nowhere"}, 1.0f, 1.0f);
  EXPECT_EQ(sound.GetLoopCount(), 1) << "a missing loop stays silent, no click over and over";
  for (uint64_t id = 10; id < 20; ++id) sound.SetLoop(id, SoundClip{"tick"}, 0.1f, 1.0f);
  EXPECT_EQ(sound.GetLoopCount(), 8) << "no more loops than loop channels";
}

}  // namespace
}  // namespace hearth::desktop
