/*
 * Plays clips through two persistent players, one for sounds and one for music, whose handles live
 * in AudioPlayers. Names become clips in LoadClip, which uses the installed loader or else the
 * shipped files. Effects and loops take a child source from the soundEffects pool, which grows
 * when none is idle, while background music keeps one source of its own. The volume field is the
 * level that new sources start with and that fade-ins rise to.
 */
#include "framework/AudioHelper.h"

#include <cmath>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "engine/tween/PropertyTweens.h"

namespace kestova {

namespace {

// The slot is a reference into AudioPlayers, so storing the new handle there makes later calls
// find this player. A destroyed player leaves the handle empty, and the next call builds another.
AudioHelper& Player(engine::World& world, engine::Handle<AudioHelper>& slot, const char* objectName) {
    if (auto* existing = slot.get()) return *existing;
    auto& object = world.CreateObject(objectName);
    object.SetPersistent(true);
    auto& player = object.AddComponent<AudioHelper>();
    slot = engine::Handle<AudioHelper>(player);
    return player;
}

std::shared_ptr<engine::AudioClip> ShippedClip(const std::string& fileName) {
    auto* system = engine::AudioSystem::Current();
    if (!system) return nullptr;
    auto path = engine::Folders::Instance().InShippedAssets(fileName);
    // The error_code overload makes a missing or unreadable path count as "not a file" instead of
    // throwing.
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return nullptr;
    return system->LoadClip(path->string());
}

}  // namespace

AudioHelper& AudioHelper::GetSound(engine::World& world) {
    return Player(world, AudioPlayers::Get().soundManager, "Sound Manager");
}

AudioHelper& AudioHelper::GetMusic(engine::World& world) {
    return Player(world, AudioPlayers::Get().musicManager, "Music Manager");
}

void AudioHelper::SetClipLoader(ClipLoader loader) {
    AudioPlayers::Get().loader = std::move(loader);
}

std::shared_ptr<engine::AudioClip> AudioHelper::LoadClip(const std::string& fileName) const {
    if (fileName.empty()) return nullptr;
    const auto& loader = AudioPlayers::Get().loader;
    return loader ? loader(fileName) : ShippedClip(fileName);
}

void AudioHelper::SetVolume(float value) {
    // Kept in the field as well as pushed to the sources, because sources started later and
    // fade-ins read it from there.
    volume = value;
    for (auto& handle : soundEffects)
        if (auto* source = handle.get()) source->SetVolume(value);
    if (auto* background = _backgroundAudio.get()) background->SetVolume(value);
}

engine::AudioSource& AudioHelper::GetSoundEffect() {
    for (auto& handle : soundEffects) {
        auto* source = handle.get();
        // A source with its loop flag set is passed over even while it is silent, so a looping
        // sound keeps its source until the flag is cleared.
        if (source && !source->loop && !source->isPlaying()) return *source;
    }
    auto& child = world().CreateObject("Audio Source", &gameObject().transform());
    auto& source = child.AddComponent<engine::AudioSource>();
    soundEffects.emplace_back(source);
    return source;
}

engine::AudioSource& AudioHelper::StartSource(const std::shared_ptr<engine::AudioClip>& clip,
                                              const std::string& name, bool loop) {
    auto& source = GetSoundEffect();
    source.clip = engine::AssetRef<engine::AudioClip>{name, clip};
    source.SetLoop(loop);
    source.SetVolume(volume);
    source.Play();
    return source;
}

engine::AudioSource* AudioHelper::Play(const std::string& fileName, bool isAudioFade, Action action) {
    auto clip = LoadClip(fileName);
    if (!clip) return nullptr;
    auto& source = StartSource(clip, fileName, false);
    // Must follow StartSource, which sets full volume; the fade then drops it to zero and raises
    // it again.
    AudioFadeIn(source, isAudioFade);
    // The wait is the clip's length and is not tied to the source, so stopping the source early
    // does not cancel the action.
    if (action) DelayDo(engine::WaitForSeconds{float(clip->length())}, std::move(action));
    return &source;
}

engine::AudioSource* AudioHelper::PlayOne(const std::string& fileName, Action action) {
    auto clip = LoadClip(fileName);
    if (!clip) return nullptr;
    for (auto& handle : soundEffects) {
        auto* source = handle.get();
        // Names are compared too, because a loader may return a new clip object for the same file.
        if (source && source->isPlaying() && source->clip.asset &&
            (source->clip.asset == clip || source->clip.asset->name() == clip->name()))
            return nullptr;
    }
    auto& source = StartSource(clip, fileName, false);
    if (action) DelayDo(engine::WaitForSeconds{float(clip->length())}, std::move(action));
    return &source;
}

engine::AudioSource* AudioHelper::PlayLoop(const std::string& fileName, int loopCount) {
    // Tested before LoadClip so that a call that would play nothing does not load the clip either.
    if (fileName.empty() || loopCount == 0) return nullptr;
    return PlayLoop(LoadClip(fileName), loopCount);
}

engine::AudioSource* AudioHelper::PlayLoop(const std::shared_ptr<engine::AudioClip>& clip, int loopCount) {
    if (loopCount == 0 || !clip) return nullptr;
    auto& source = StartSource(clip, clip->name(), true);
    // With a clip of 2.5 seconds and a count of 3, the source is stopped after 7.5 real seconds. A
    // negative count sets no timer.
    if (loopCount > 0) {
        engine::Handle<engine::AudioSource> handle(source);
        // Clearing the loop flag lets the pool hand this source out again.
        DelayDo(engine::WaitForRealSeconds{float(clip->length() * loopCount)}, [handle] {
            if (auto* s = handle.get()) {
                s->Stop();
                s->SetLoop(false);
            }
        });
    }
    return &source;
}

engine::AudioSource* AudioHelper::PlayLoopFor(const std::string& fileName, float loopTime) {
    auto clip = LoadClip(fileName);
    if (!clip || clip->length() <= 0) return nullptr;
    // Rounds up to whole plays: 10 seconds of a 4-second clip gives 2.5, so 3 loops and 12 seconds
    // of sound. A loopTime of zero gives a count of 0, for which PlayLoop returns null. The length
    // check above keeps the division from dividing by zero.
    return PlayLoop(clip, int(std::ceil(loopTime / clip->length())));
}

// Creates the source on first use and again after StopBackground, which empties the handle.
engine::AudioSource& AudioHelper::BackgroundSource() {
    if (auto* existing = _backgroundAudio.get()) return *existing;
    auto& child = world().CreateObject("Background Source", &gameObject().transform());
    auto& source = child.AddComponent<engine::AudioSource>();
    _backgroundAudio = engine::Handle<engine::AudioSource>(source);
    return source;
}

void AudioHelper::PlayBackground(const std::string& fileName) {
    auto& source = BackgroundSource();
    source.clip = engine::AssetRef<engine::AudioClip>{fileName, LoadClip(fileName)};
    source.SetVolume(volume);
    source.Play();
    AudioFadeIn(source, true);
    source.SetLoop(true);
}

void AudioHelper::PlayBackground(const std::string& fileName, float delay) {
    auto& source = BackgroundSource();
    source.clip = engine::AssetRef<engine::AudioClip>{fileName, LoadClip(fileName)};
    source.SetVolume(volume);
    // The source is looked up again when the wait ends. If StopBackground has emptied the handle
    // and no new source was made, nothing starts.
    DelayDo(engine::WaitForSeconds{delay}, [this] {
        if (auto* background = _backgroundAudio.get()) background->Play();
    });
    AudioFadeIn(source, true);
    source.SetLoop(true);
}

void AudioHelper::PauseBackground() {
    if (auto* background = _backgroundAudio.get()) background->Pause();
}

void AudioHelper::ResumeBackground() {
    if (auto* background = _backgroundAudio.get()) {
        background->UnPause();
        AudioFadeIn(*background, true);
    }
}

void AudioHelper::StopBackground() {
    auto* background = _backgroundAudio.get();
    if (!background) return;
    AudioFadeOut(*background, true,
                 [this](engine::AudioSource& source) { world().Destroy(source.gameObject()); });
    // Emptied at once so that the next PlayBackground builds a fresh source instead of picking up
    // the one handed to Destroy.
    _backgroundAudio.Reset();
}

void AudioHelper::AudioFadeIn(engine::AudioSource& source, bool isAudioFade) {
    if (!isAudioFade) return;
    // The fade starts from silence and ends at the player's volume, so a muted player, whose
    // volume is 0, stays silent.
    source.SetVolume(0);
    engine::TweenProperty<float>(source, &engine::AudioSource::volume, &engine::AudioSource::SetVolume,
                                 volume, kFadeSeconds);
}

void AudioHelper::AudioFadeOut(engine::AudioSource& source, bool isAudioFade, SourceAction action) {
    if (!isAudioFade) return;
    engine::TweenProperty<float>(source, &engine::AudioSource::volume, &engine::AudioSource::SetVolume, 0.f,
                                 kFadeSeconds);
    if (action) action(source);
}

}  // namespace kestova
