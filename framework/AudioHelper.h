// The sound player (short effects) and the music player (looping background music and jingles).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "framework/DelayBehaviour.h"
#include "framework/SingletonClass.h"

namespace engine {
class World;
}

namespace kestova {

class AudioHelper : public DelayBehaviour {
public:
    using Action = std::function<void()>;
    using SourceAction = std::function<void(engine::AudioSource&)>;
    using ClipLoader = std::function<std::shared_ptr<engine::AudioClip>(const std::string& fileName)>;

    // Above 1 on purpose: the output treats 1 and more as full, so a fade-in is at full level early.
    static constexpr float kUnmutedVolume = 1.1f;
    static constexpr float kFadeSeconds = 1.0f;

    float volume = kUnmutedVolume;
    std::vector<engine::Handle<engine::AudioSource>> soundEffects;
    engine::Handle<engine::AudioSource> _backgroundAudio;

    // Created on first use (again if its object was destroyed), on a persistent object.
    static AudioHelper& GetSound(engine::World& world);
    static AudioHelper& GetMusic(engine::World& world);
    // How clips are found by name; by default the shipped sound files.
    static void SetClipLoader(ClipLoader loader);

    void SetVolume(float value);
    void SetMuteVolume(bool muted) { SetVolume(muted ? 0.f : kUnmutedVolume); }

    // Once; the action runs after the clip's length in game time.
    engine::AudioSource* Play(const std::string& fileName, bool isAudioFade = false, Action action = {});
    // As Play without a fade, but nothing while the same clip already plays on this player.
    engine::AudioSource* PlayOne(const std::string& fileName, Action action = {});
    // A negative count loops until the caller stops it; a positive one stops after count lengths of real
    // time.
    engine::AudioSource* PlayLoop(const std::string& fileName, int loopCount);
    engine::AudioSource* PlayLoop(const std::shared_ptr<engine::AudioClip>& clip, int loopCount);
    // Loops for at least that many seconds.
    engine::AudioSource* PlayLoopFor(const std::string& fileName, float loopTime);

    void PlayBackground(const std::string& fileName);
    // The source starts after `delay` seconds of game time; the fade-in starts at once.
    void PlayBackground(const std::string& fileName, float delay);
    void PauseBackground();
    void ResumeBackground();
    void StopBackground();

    void AudioFadeIn(engine::AudioSource& source, bool isAudioFade);
    // The action runs at once, not when the fade ends.
    void AudioFadeOut(engine::AudioSource& source, bool isAudioFade, SourceAction action = {});

    engine::AudioSource& GetSoundEffect();

private:
    std::shared_ptr<engine::AudioClip> LoadClip(const std::string& fileName) const;
    engine::AudioSource& StartSource(const std::shared_ptr<engine::AudioClip>& clip, const std::string& name,
                                     bool loop);
    engine::AudioSource& BackgroundSource();
};

// The two players and the clip loader, kept for the run.
class AudioPlayers : public SingletonClass<AudioPlayers> {
public:
    engine::Handle<AudioHelper> soundManager;
    engine::Handle<AudioHelper> musicManager;
    AudioHelper::ClipLoader loader;
};

}  // namespace kestova
