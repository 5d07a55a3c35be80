/*
 * Plays a clip through the back-end of the current AudioSystem and remembers a single voice id, so
 * each new start replaces the sound before it. The back-end is looked up again on every call;
 * without an AudioSystem the controls reach no voice and the queries answer false or 0. Update
 * pushes the public volume and loop fields to the voice.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioBackend* AudioSource::backend() const {
    AudioSystem* system = AudioSystem::Current();
    return system != nullptr ? &system->backend() : nullptr;
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    if (AudioBackend* b = backend(); b != nullptr && voice_ != 0) {
        b->SetVolume(voice_, volume);
        b->SetLoop(voice_, loop);
    }
}

void AudioSource::SetVolume(float value) {
    volume = value;
    if (AudioBackend* b = backend()) b->SetVolume(voice_, value);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (AudioBackend* b = backend()) b->SetLoop(voice_, value);
}

void AudioSource::Play() {
    AudioBackend* b = backend();
    if (b == nullptr || !clip) return;
    // An id of 0 or of an ended voice is unknown to the back-end, so this needs no check.
    b->Stop(voice_);
    voice_ = b->Play(*clip.get(), volume, loop);
}

void AudioSource::Stop() {
    if (AudioBackend* b = backend()) b->Stop(voice_);
    // Cleared even without a back-end, so Update has no voice to push to.
    voice_ = 0;
}

void AudioSource::Pause() {
    if (AudioBackend* b = backend()) b->Pause(voice_);
}

void AudioSource::UnPause() {
    if (AudioBackend* b = backend()) b->Resume(voice_);
}

bool AudioSource::isPlaying() const {
    AudioBackend* b = backend();
    return b != nullptr && b->IsPlaying(voice_);
}

bool AudioSource::isPaused() const {
    AudioBackend* b = backend();
    return b != nullptr && b->IsPaused(voice_);
}

double AudioSource::time() const {
    AudioBackend* b = backend();
    return b != nullptr ? b->Position(voice_) : 0.0;
}

}  // namespace engine

namespace engine {

KESTOVA_DEFINE_COMPONENT(AudioSource, Field("clip", &AudioSource::clip),
                         Field("playOnAwake", &AudioSource::playOnAwake),
                         Field("volume", &AudioSource::volume), Field("loop", &AudioSource::loop));

}  // namespace engine
