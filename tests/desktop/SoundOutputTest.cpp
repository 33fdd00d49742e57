#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "desktop/SoundOutput.h"
#include "engine/audio/PlayerVolumes.h"
#include "engine/audio/SoundEffects.h"
#include "engine/settings/SettingsStore.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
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

// A PCM WAV file of `channels` channels of `bits`-bit samples.
void WriteWav(const std::filesystem::path& file, int channels, int bits, int rate,
              const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  const int block = channels * bits / 8;
  tag("RIFF");
  put(static_cast<uint32_t>(36 + data.size()), 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(static_cast<uint32_t>(channels), 2);
  put(static_cast<uint32_t>(rate), 4);
  put(static_cast<uint32_t>(rate * block), 4);
  put(static_cast<uint32_t>(block), 2);
  put(static_cast<uint32_t>(bits), 2);
  tag("data");
  put(static_cast<uint32_t>(data.size()), 4);
  b.insert(b.end(), data.begin(), data.end());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A loop keeps its file's own form: a mono 16-bit file stays mono at its
// rate, sample for sample; other forms become 16-bit with their channels.
TEST(LoopSound, KeepsTheFilesOwnChannelsAndRateIn16Bits) {
  test::TempDir dir;
  const std::vector<float> tone = {0.0f, 0.5f, -0.5f, 0.25f, 1.0f, -1.0f};
  const std::vector<uint8_t> mono = EncodeWav(tone, 22050);
  std::ofstream(dir.Path() / "mono.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(mono.data()), static_cast<std::streamsize>(mono.size()));
  LoopSound sound;
  std::string error;
  ASSERT_TRUE(LoadLoopSound(dir.Path() / "mono.wav", sound, error)) << error;
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.rate, 22050);
  ASSERT_EQ(sound.GetFrames(), tone.size());
  for (size_t i = 0; i < tone.size(); ++i)
    EXPECT_EQ(sound.samples[i], static_cast<int16_t>(ReadLe(mono, 44 + i * 2, 2))) << i;

  // 8-bit stereo: 16-bit stereo, left and right kept apart.
  WriteWav(dir.Path() / "stereo8.wav", 2, 8, 11025, {128, 255, 0, 128, 192, 64});
  ASSERT_TRUE(LoadLoopSound(dir.Path() / "stereo8.wav", sound, error)) << error;
  EXPECT_EQ(sound.channels, 2);
  EXPECT_EQ(sound.rate, 11025);
  ASSERT_EQ(sound.GetFrames(), 3u);
  EXPECT_EQ(sound.samples[0], 0);
  EXPECT_GT(sound.samples[1], 32000);
  EXPECT_LT(sound.samples[2], -32000);
  EXPECT_EQ(sound.samples[3], 0);
  EXPECT_GT(sound.samples[4], 0);
  EXPECT_LT(sound.samples[5], 0);

  // Not a sound, or no sound in it: a reason, never a crash.
  std::ofstream(dir.Path() / "text.wav") << "not a wave file";
  EXPECT_FALSE(LoadLoopSound(dir.Path() / "text.wav", sound, error));
  EXPECT_FALSE(error.empty());
  WriteWav(dir.Path() / "empty.wav", 1, 16, 44100, {});
  EXPECT_FALSE(LoadLoopSound(dir.Path() / "empty.wav", sound, error));
}

// As a loop plays, its sound becomes the device's 16-bit stereo at the
// device's rate: mono on both sides, stereo kept, the file's rate and the
// pitch both in the reading speed, round the loop's end with no gap, the
// volume gliding to its target.
TEST(LoopSound, IsConvertedToTheDevicesFormAsItPlays) {
  const LoopSound mono{{0, 1000, 2000, 3000}, 1, 44100};
  const LoopSound stereo{{100, -100, 200, -200, 300, -300, 400, -400}, 2, 44100};
  const LoopSound half{{0, 1000, 2000, 3000}, 1, 22050};
  struct Case {
    const char* what;
    const LoopSound* sound;
    float pitch;
    std::vector<int16_t> left, right;  // the first frames written
  };
  const Case cases[] = {
      {"mono, same rate", &mono, 1.0f, {0, 1000, 2000, 3000, 0, 1000}, {0, 1000, 2000, 3000, 0, 1000}},
      {"stereo", &stereo, 1.0f, {100, 200, 300, 400, 100}, {-100, -200, -300, -400, -100}},
      {"pitch 2", &mono, 2.0f, {0, 2000, 0, 2000}, {0, 2000, 0, 2000}},
      {"a file at half the device's rate", &half, 1.0f, {0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0},
       {0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0}},
      {"half rate at pitch 2", &half, 2.0f, {0, 1000, 2000, 3000, 0}, {0, 1000, 2000, 3000, 0}},
  };
  for (const Case& c : cases) {
    LoopPlayhead head{0.0, 1.0f};
    std::vector<int16_t> out(c.left.size() * 2, 77);
    MixLoopSound(*c.sound, head, 1.0f, 0.01f, c.pitch, 44100,
                 out.data(), static_cast<int>(c.left.size()));
    for (size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_EQ(out[i * 2], c.left[i]) << c.what << ", frame " << i;
      EXPECT_EQ(out[i * 2 + 1], c.right[i]) << c.what << ", frame " << i;
    }
  }

  // Mixed in pieces (as the device asks for it), a loop goes on where the last piece stopped.
  LoopPlayhead head{0.0, 0.0f};
  std::vector<int16_t> out(2 * 3);
  MixLoopSound(mono, head, 1.0f, 0.25f, 1.0f, 44100, out.data(), 3);
  EXPECT_EQ(out[2], 500) << "the volume glides up from silence";
  EXPECT_EQ(out[4], 1500);
  MixLoopSound(mono, head, 1.0f, 0.25f, 1.0f, 44100, out.data(), 3);
  EXPECT_EQ(out[0], 3000);
  EXPECT_EQ(out[2], 0) << "round the loop's end";
  EXPECT_EQ(out[4], 1000);
  EXPECT_DOUBLE_EQ(head.position, 2.0);
  EXPECT_FLOAT_EQ(head.gain, 1.0f);
}

// A plain 16-bit file is read as it plays, a piece at a time, and sounds
// sample for sample as the same file held whole: across the pieces' seams,
// round the loop's end, at a pitch between frames, mono and stereo. Other
// forms and broken files are still loaded or refused as before.
TEST(LoopSound, ReadFromItsFileAsItPlaysSoundsAsTheFileHeldWhole) {
  test::TempDir dir;
  for (int channels : {1, 2}) {
    const size_t frames = kLoopPieceFrames * 2 + 777;  // three pieces, the last short
    std::vector<uint8_t> data;
    for (size_t i = 0; i < frames * channels; ++i) {
      const auto v = static_cast<uint16_t>(static_cast<int16_t>((i * 7919) % 60000 - 30000));
      data.push_back(static_cast<uint8_t>(v));
      data.push_back(static_cast<uint8_t>(v >> 8));
    }
    const std::filesystem::path file = dir.Path() / ("long" + std::to_string(channels) + ".wav");
    WriteWav(file, channels, 16, 44100, data);
    LoopSound whole, streamed;
    std::string error;
    ASSERT_TRUE(LoadLoopSound(file, whole, error)) << error;
    ASSERT_TRUE(OpenLoopSound(file, streamed, error)) << error;
    ASSERT_NE(streamed.file, nullptr) << "a plain file stays on disk";
    EXPECT_TRUE(streamed.samples.empty());
    EXPECT_EQ(streamed.GetFrames(), frames);
    EXPECT_EQ(streamed.channels, channels);
    for (float pitch : {1.0f, 0.73f, 1.37f}) {
      LoopPlayhead a{0.0, 0.0f}, b{0.0, 0.0f};
      std::vector<int16_t> fromWhole(1024 * 2), fromFile(1024 * 2);
      for (int piece = 0; piece < 30; ++piece) {  // more than twice round the loop
        MixLoopSound(whole, a, 0.9f, 0.001f, pitch, 48000, fromWhole.data(), 1024);
        MixLoopSound(streamed, b, 0.9f, 0.001f, pitch, 48000, fromFile.data(), 1024);
        ASSERT_EQ(fromWhole, fromFile) << channels << " channels, pitch " << pitch << ", piece " << piece;
      }
      EXPECT_DOUBLE_EQ(a.position, b.position);
    }
  }
  // 8-bit: held whole, as 16-bit; not a sound: refused with a reason.
  WriteWav(dir.Path() / "stereo8.wav", 2, 8, 11025, {128, 255, 0, 128, 192, 64});
  LoopSound sound;
  std::string error;
  ASSERT_TRUE(OpenLoopSound(dir.Path() / "stereo8.wav", sound, error)) << error;
  EXPECT_EQ(sound.file, nullptr);
  EXPECT_EQ(sound.GetFrames(), 3u);
  std::ofstream(dir.Path() / "text.wav") << "not a wave file";
  EXPECT_FALSE(OpenLoopSound(dir.Path() / "text.wav", sound, error));
  EXPECT_FALSE(error.empty());
  WriteWav(dir.Path() / "empty.wav", 1, 16, 44100, {});
  EXPECT_FALSE(OpenLoopSound(dir.Path() / "empty.wav", sound, error));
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

TEST_F(SoundOutputOnDummyDriver, MusicStoppedUnderAFullScreenAdGoesOnWhereItWasAfterIt) {
  // A tune of 4 s, so where it is tells apart "where it was" from "from the beginning".
  const int rate = 22050;
  std::vector<float> tune(static_cast<size_t>(rate) * 4);
  for (size_t i = 0; i < tune.size(); ++i) tune[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
  const std::vector<uint8_t> wav = EncodeWav(tune, rate);
  std::ofstream(dir_.Path() / "sounds/tune.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  SoundOutput sound(AssetFolders({dir_.Path()}));
  ASSERT_TRUE(sound.Open());
  sound.SetLoop(1, SoundClip{"tune"}, 0.5f, 1.0f);
  // The device plays it for a while (the dummy driver keeps the device's pace).
  for (int i = 0; i < 300 && sound.GetLoopPosition(1) < rate * 0.5; ++i) SDL_Delay(10);
  const double where = sound.GetLoopPosition(1);
  ASSERT_GE(where, rate * 0.5);
  sound.StopLoop(1);  // the menu's scene ends as the ad opens...
  SDL_Delay(400);     // ...no frame runs while the ad is up: the tune fades out and goes
  sound.SetLoop(2, SoundClip{"tune"}, 0.5f, 1.0f);  // the next scene's frame, after the ad
  EXPECT_EQ(sound.GetLoopCount(), 1);
  const double resumed = sound.GetLoopPosition(2);
  EXPECT_GE(resumed, where) << "not from the beginning";
  EXPECT_LT(resumed, where + rate * 0.25) << "where it stopped, not where it would be by now";
}

TEST_F(SoundOutputOnDummyDriver, ThePlayersVolumesScaleMusicAndSoundsApartAndZeroMutes) {
  std::filesystem::copy_file(dir_.Path() / "sounds/tick.wav", dir_.Path() / "sounds/music_test.wav");
  SoundOutput sound(AssetFolders({dir_.Path()}));
  ASSERT_TRUE(sound.Open());
  test::TestEngine engine(WithoutSystems());
  engine->SetAudioOutput(&sound);
  SettingsStore& store = engine->GetSettings();
  sound.SetPlayerVolumes(&store);
  store.SetInt(kMusicVolumeKey, 0);
  SoundLoop* music = engine->CreateObject("Music").AddComponent<SoundLoop>();
  music->clip = SoundClip{"music_test"};
  AudioSource* source = engine->CreateObject("Speaker").AddComponent<AudioSource>();
  source->clip = SoundClip{"tick"};
  engine.Frames(3);
  EXPECT_EQ(sound.GetLoopCount(), 0) << "muted music sends the mixer nothing";
  EXPECT_TRUE(engine.HasLine("sound_loop", "music_test")) << "the game still plays it";
  source->Play();
  EXPECT_EQ(sound.GetPlayingCount(), 1) << "the sounds' volume is a setting of its own";

  store.SetInt(kMusicVolumeKey, 50);
  engine.Frame();
  EXPECT_EQ(sound.GetLoopCount(), 1);
  store.SetInt(kSoundVolumeKey, 0);
  source->Play();
  EXPECT_EQ(sound.GetPlayingCount(), 1) << "a muted sound does not reach the mixer";
  EXPECT_EQ(engine.Lines("sound").size(), 2u) << "both plays are in the trace";
  engine->SetAudioOutput(nullptr);
}

}  // namespace
}  // namespace hearth::desktop
