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

void AudioSource::SetVolume(float volume) {
    volume_ = volume;
    if (AudioBackend* b = backend()) b->SetVolume(voice_, volume);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioBackend* b = backend()) b->SetLoop(voice_, loop);
}

void AudioSource::Play() {
    AudioBackend* b = backend();
    if (b == nullptr || !clip) return;
    b->Stop(voice_);
    voice_ = b->Play(*clip, volume_, loop_);
}

void AudioSource::Stop() {
    if (AudioBackend* b = backend()) b->Stop(voice_);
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
