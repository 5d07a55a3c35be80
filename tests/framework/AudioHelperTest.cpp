/*
 * Checks the sound and music players on a null audio backend, with clips supplied by a fake loader
 * and time moved on by RunSeconds. Most tests start a clip, run to just before and just after the
 * expected moment, and compare the source's state or volume. Changing the time scale tells waits
 * in game time from waits in real time. The players are fetched through the world on each use, and
 * the singletons are reset around every test.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenRunner.h"
#include "framework/AudioHelper.h"
#include "framework/SingletonRegistry.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

class AudioHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonRegistry::ResetAll();
        // Sets the lengths that the timings below rest on: names starting with "long" last 2
        // seconds, others 1 second, and "missing.wav" has no clip.
        AudioHelper::SetClipLoader([](const std::string& name) -> std::shared_ptr<engine::AudioClip> {
            if (name == "missing.wav") return nullptr;
            const double length = name.starts_with("long") ? 2.0 : 1.0;
            return std::make_shared<engine::AudioClip>(name, length);
        });
    }
    void TearDown() override { SingletonRegistry::ResetAll(); }

    AudioHelper& sound() { return AudioHelper::GetSound(w.world()); }
    AudioHelper& music() { return AudioHelper::GetMusic(w.world()); }

    // Must stay ahead of the tween and audio systems, which are built on its world and destroyed
    // before it.
    testing::HeadlessWorld w;
    engine::TweenRunner tweens{w.world()};
    engine::AudioSystem audio{w.world(), std::make_unique<engine::NullAudioBackend>()};
};

TEST_F(AudioHelperTest, PlayersArePersistentNamedObjectsCreatedOnce) {
    auto& player = sound();
    EXPECT_EQ(&player, &sound());
    EXPECT_EQ(player.gameObject().name(), "Sound Manager");
    EXPECT_EQ(music().gameObject().name(), "Music Manager");
    EXPECT_TRUE(player.gameObject().isPersistent());
    EXPECT_FLOAT_EQ(player.volume, 1.1f);
    // After the player is destroyed, the next sound() call has to give a live one rather than the
    // old reference.
    w.world().Destroy(player.gameObject());
    w.Step();
    EXPECT_NE(&sound(), nullptr);
    EXPECT_TRUE(sound().IsAlive());
}

TEST_F(AudioHelperTest, AFadeInRisesToTheVolumeOverOneSecondOfGameTime) {
    auto* source = sound().Play("long_jingle.mp3", true);
    ASSERT_TRUE(source);
    EXPECT_FLOAT_EQ(source->volume, 0.f);
    EXPECT_TRUE(source->isPlaying());
    // Halfway through, the test asks just for a volume between the two ends, so it does not fix
    // the shape of the fade.
    w.RunSeconds(0.5);
    EXPECT_GT(source->volume, 0.f);
    EXPECT_LT(source->volume, 1.1f);
    w.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(source->volume, 1.1f);
    EXPECT_EQ(source->gameObject().name(), "Audio Source");
}

TEST_F(AudioHelperTest, TheEndActionRunsAfterTheClipLengthInGameTime) {
    int ends = 0;
    sound().Play("long_clip.wav", false, [&] { ++ends; });
    // At half speed the 2-second clip needs 4 seconds of RunSeconds, so the action is due between
    // 3.9 and 4.1. The later 5 seconds show that it runs once.
    w.world().SetTimeScale(0.5f);
    w.RunSeconds(3.9);
    EXPECT_EQ(ends, 0);
    w.RunSeconds(0.2);
    EXPECT_EQ(ends, 1);
    w.RunSeconds(5);
    EXPECT_EQ(ends, 1);
}

TEST_F(AudioHelperTest, PlayOneSkipsAClipAlreadyPlayingPlayOverlaps) {
    int ends = 0;
    auto* first = sound().PlayOne("complex.wav", [&] { ++ends; });
    // The same clip is still playing, so this returns null and its end action is dropped, which is
    // why the count stops at 1.
    auto* second = sound().PlayOne("complex.wav", [&] { ++ends; });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    w.RunSeconds(1.1);
    EXPECT_EQ(ends, 1);

    auto* a = sound().Play("complex.wav");
    auto* b = sound().Play("complex.wav");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->isPlaying() && b->isPlaying());
    EXPECT_FALSE(sound().Play(""));
    EXPECT_FALSE(sound().Play("missing.wav"));
}

TEST_F(AudioHelperTest, AFinishedSourceIsReusedAndMutingReachesEverySource) {
    auto* first = sound().Play("a.wav");
    w.RunSeconds(1.1);
    // The 1-second clip has ended after 1.1 seconds, so its source is taken again and the list
    // does not grow.
    EXPECT_EQ(sound().Play("b.wav"), first);
    EXPECT_EQ(sound().soundEffects.size(), 1u);

    // The first source is busy with "b.wav", so these two clips need sources of their own.
    auto* two = sound().Play("long_c.wav");
    auto* three = sound().Play("long_d.wav");
    sound().SetMuteVolume(true);
    for (auto* s : {first, two, three}) EXPECT_FLOAT_EQ(s->volume, 0.f);
    // Muting also holds for a clip started afterwards.
    EXPECT_FLOAT_EQ(sound().Play("e.wav")->volume, 0.f);
    sound().SetMuteVolume(false);
    for (auto* s : {first, two, three}) EXPECT_FLOAT_EQ(s->volume, 1.1f);
}

TEST_F(AudioHelperTest, CountedLoopsStopAfterTheirLengthInRealTime) {
    EXPECT_FALSE(sound().PlayLoop("long_loop.wav", 0));
    auto* counted = sound().PlayLoop("long_loop.wav", 3);
    ASSERT_TRUE(counted);
    EXPECT_TRUE(counted->loop);
    // Three rounds of 2 seconds make 6 seconds. In game time at this scale they would take 24, so
    // stopping between 5.9 and 6.1 shows that real time counts.
    w.world().SetTimeScale(0.25f);
    w.RunSeconds(5.9);
    EXPECT_TRUE(counted->isPlaying());
    w.RunSeconds(0.2);
    EXPECT_FALSE(counted->isPlaying());
    // A stopped loop goes back to the pool.
    EXPECT_EQ(sound().Play("a.wav"), counted);

    // A count of -1 never runs out, and a source still looping is not handed to another clip.
    auto* endless = sound().PlayLoop("long_loop.wav", -1);
    w.RunSeconds(30);
    EXPECT_TRUE(endless->isPlaying());
    EXPECT_NE(sound().Play("b.wav"), endless);

    // Three seconds is rounded up to whole clips, so the loop stops after 4 seconds, still in real
    // time at quarter speed.
    auto* timed = sound().PlayLoopFor("long_loop.wav", 3.f);  // two clip lengths
    w.RunSeconds(3.9);
    EXPECT_TRUE(timed->isPlaying());
    w.RunSeconds(0.2);
    EXPECT_FALSE(timed->isPlaying());
    EXPECT_FALSE(sound().PlayLoopFor("long_loop.wav", 0.f));
}

TEST_F(AudioHelperTest, DelayedBackgroundMusicStartsLaterAtFullLevel) {
    music().PlayBackground("play_background.mp3", 2.f);
    // The source exists as soon as the call returns, although it stays silent until the 2-second
    // delay is over.
    auto* background = music()._backgroundAudio.get();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->gameObject().name(), "Background Source");
    w.RunSeconds(1.9);
    EXPECT_FALSE(background->isPlaying());
    w.RunSeconds(0.2);
    EXPECT_TRUE(background->isPlaying());
    EXPECT_TRUE(background->loop);
    EXPECT_FLOAT_EQ(background->volume, 1.1f);
}

TEST_F(AudioHelperTest, PauseResumeAndStopOfTheBackground) {
    // With no background yet, stopping and pausing do nothing and create no source.
    music().StopBackground();
    music().PauseBackground();
    EXPECT_FALSE(music()._backgroundAudio);

    music().PlayBackground("game_background.mp3");
    auto* background = music()._backgroundAudio.get();
    w.RunSeconds(1);
    music().PauseBackground();
    EXPECT_TRUE(background->isPaused());
    music().ResumeBackground();
    EXPECT_TRUE(background->isPlaying());
    // Resuming starts a new fade from 0, which reaches full volume a second later.
    EXPECT_FLOAT_EQ(background->volume, 0.f);
    w.RunSeconds(1);
    EXPECT_FLOAT_EQ(background->volume, 1.1f);

    // A handle is taken because the raw pointer cannot be used once the source is gone, while the
    // handle then tests as false.
    engine::Handle<engine::AudioSource> stopped(*background);
    music().StopBackground();
    EXPECT_FALSE(music()._backgroundAudio);
    EXPECT_FALSE(stopped);
    music().ResumeBackground();
    EXPECT_FALSE(music()._backgroundAudio);
    music().PlayBackground("game_background.mp3");
    EXPECT_NE(music()._backgroundAudio.get(), nullptr);
}

TEST_F(AudioHelperTest, AFadeOutCallsItsActionAtOnceOrNotAtAll) {
    auto* source = sound().Play("long_a.wav");
    int calls = 0;
    sound().AudioFadeOut(*source, false, [&](engine::AudioSource&) { ++calls; });
    EXPECT_EQ(calls, 0);
    // With true, the action runs before AudioFadeOut returns, while the volume is still 1.1; the
    // fade itself takes the following second.
    sound().AudioFadeOut(*source, true, [&](engine::AudioSource&) { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(source->volume, 1.1f);
    w.RunSeconds(1);
    EXPECT_FLOAT_EQ(source->volume, 0.f);
}

}  // namespace
}  // namespace kestova
