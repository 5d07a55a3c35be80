/*
 * Checks sound playback at two levels: through a source component in a headless world, and
 * directly on the mixer backend. The fixture writes a real half-second WAV, joins an audio system
 * to a null backend and keeps a raw pointer to that backend so tests can count voices and read
 * volumes. Tests then load the clip, drive the source and step frames, which stand for a sixtieth
 * of a second each. Elapsed time is therefore exact: thirty frames use up the clip.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::testing {
namespace {

// The process id keeps test processes running side by side from overwriting each other's files.
// Within one process the same name gives the same path.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("kestova_audio_" + std::to_string(::getpid()) + "_" + name);
}

// A silent 16-bit mono PCM file of the given length.
std::filesystem::path WriteWav(const std::string& name, int rate, double seconds) {
    // The cast drops any fraction of a sample. For 22050 Hz and 0.5 seconds this gives 11025
    // samples, so 22050 data bytes.
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    const uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        // RIFF numbers are little-endian, so the low byte goes out first whatever the host's byte
        // order.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Copies exactly four characters without the terminator, which is why "fmt " needs its
    // trailing space.
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    // Format 1 is plain PCM; the next 1 is the channel count.
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(rate));
    // Bytes per second: one channel of 2-byte samples, so twice the rate.
    put32(static_cast<uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    out.resize(out.size() + dataBytes, 0);
    const auto path = TempFile(name);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
    return path;
}

class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() {
        auto backend = std::make_unique<engine::NullAudioBackend>();
        // Taken before the move below, which leaves the local pointer empty.
        null = backend.get();
        audio = std::make_unique<engine::AudioSystem>(scene.world(), std::move(backend));
        source = &scene.Create("sound").AddComponent<engine::AudioSource>();
        wav = WriteWav("half.wav", 22050, 0.5);
    }
    ~AudioFixture() override { std::filesystem::remove(wav); }

    HeadlessWorld scene;
    engine::NullAudioBackend* null = nullptr;
    std::unique_ptr<engine::AudioSystem> audio;
    engine::AudioSource* source = nullptr;
    std::filesystem::path wav;
};

TEST_F(AudioFixture, ClipKnowsItsLengthAndIsLoadedOnce) {
    auto clip = audio->LoadClip(wav.string());
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.5, 1e-3);
    EXPECT_EQ(clip->name(), wav.filename().string());
    // Compares the clips themselves, so a second load that built an equal but separate clip would
    // fail.
    EXPECT_EQ(audio->LoadClip(wav.string()), clip);
}

TEST_F(AudioFixture, MissingOrBrokenFilesGiveNoClipAndAnError) {
    const auto broken = TempFile("broken.wav");
    std::ofstream(broken) << "RIFF but not really a sound";
    engine::ScopedLogCapture log;
    EXPECT_FALSE(audio->LoadClip("/nonexistent/drop.wav"));
    EXPECT_FALSE(audio->LoadClip(broken.string()));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "drop.wav"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "broken.wav"));
    std::filesystem::remove(broken);
    // A source without a clip does nothing.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, OneShotEndsAfterItsLengthOfRealTime) {
    source->clip.asset = audio->LoadClip(wav.string());
    scene.world().SetTimeScale(0.25f);  // sound keeps real time
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // 29 frames come to about 0.483 seconds, just short of the end, and the next frame reaches
    // 0.5. Had the time scale applied, 30 frames would count as only 0.125 seconds.
    scene.RunFrames(29);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 29.0 / 60, 1e-4);
    scene.RunFrames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(null->voiceCount(), 0u);
}

TEST_F(AudioFixture, PausedTimeDoesNotCountAndPausedIsNotPlaying) {
    source->clip.asset = audio->LoadClip(wav.string());
    source->Play();
    scene.RunFrames(10);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // Longer than the whole clip, so counting paused time would end it here. Only the 10 frames
    // before and the 20 after add up to its 30.
    scene.RunFrames(100);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    scene.RunFrames(19);
    EXPECT_TRUE(source->isPlaying());
    scene.RunFrames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, LoopPlaysUntilStoppedAndVolumeSaturates) {
    source->clip.asset = audio->LoadClip(wav.string());
    source->SetLoop(true);
    source->SetVolume(1.1f);
    source->Play();
    scene.RunSeconds(2.25);
    EXPECT_TRUE(source->isPlaying());
    // 2.25 seconds is four full passes of 0.5 with 0.25 left over, so the time wraps at each pass.
    EXPECT_NEAR(source->time(), 0.25, 1e-3);
    EXPECT_FLOAT_EQ(null->Volume(1), 1.f) << "the first voice: 1.1 plays at full volume";
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Playing again starts over rather than adding a second voice.
    source->Play();
    source->Play();
    EXPECT_EQ(null->voiceCount(), 1u);
    EXPECT_DOUBLE_EQ(source->time(), 0);
    // Destroying the object silences it.
    scene.world().Destroy(source->gameObject());
    scene.Step();
    EXPECT_EQ(null->voiceCount(), 0u);
}

TEST(MixerAudioBackend, PlaysOnTheDummyDriver) {
    const auto wav = WriteWav("mixer.wav", 44100, 0.25);
    engine::MixerAudioBackend mixer;
    ASSERT_TRUE(mixer.ok());
    auto clip = mixer.LoadClip(wav.string());
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.25, 1e-3);
    const engine::VoiceId voice = mixer.Play(*clip, 0.5f, false);
    // Voice id 0 means that nothing was started.
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Pause(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_TRUE(mixer.IsPaused(voice));
    mixer.Resume(voice);
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    std::filesystem::remove(wav);
}

}  // namespace
}  // namespace kestova::testing
