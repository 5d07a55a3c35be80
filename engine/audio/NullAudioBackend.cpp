/*
 * Simulates playback without sound output: a map from voice id to length, position and flags takes
 * the place of mixer channels, and Advance is what moves time and ends voices. LoadClip really
 * decodes the file, since a clip's length comes from its decoded size. Play needs just the length,
 * so it also accepts clips that carry no samples. Control calls with an unknown id change nothing.
 */
#include "engine/audio/NullAudioBackend.h"

#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

NullAudioBackend::NullAudioBackend() {
    // Decoding needs an open mixer; the dummy driver gives one without a sound card.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    // The hint has to be set first, as MixerDevice starts SDL audio in its constructor.
    decoder_ = std::make_unique<MixerDevice>();
}

NullAudioBackend::~NullAudioBackend() = default;

std::shared_ptr<AudioClip> NullAudioBackend::LoadClip(const std::string& path) {
    if (!std::filesystem::exists(path)) {
        LogError("Cannot load sound " + path + ": no such file");
        return nullptr;
    }
    return decoder_->Decode(path);
}

VoiceId NullAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    // Ids start at 1 because 0 means no voice.
    const VoiceId id = nextId_++;
    voices_[id] = {clip.length(), 0.0, ClampVolume(volume), loop, false};
    return id;
}

void NullAudioBackend::Pause(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void NullAudioBackend::Resume(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = ClampVolume(volume);
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && !it->second.paused;
}

bool NullAudioBackend::IsPaused(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.paused;
}

double NullAudioBackend::Position(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : it->second.position;
}

float NullAudioBackend::Volume(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.f : it->second.volume;
}

void NullAudioBackend::Advance(double seconds) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.paused) v.position += seconds;
        if (v.position < v.length) {
            ++it;
        } else if (v.loop && v.length > 0) {
            // fmod also covers a step longer than the clip: with length 2, position 1.5 plus 5
            // seconds is 6.5 and wraps to 0.5.
            v.position = std::fmod(v.position, v.length);
            ++it;
        } else {
            // erase returns the next iterator, so the walk goes on; from here the id is unknown to
            // every call.
            it = voices_.erase(it);
        }
    }
}

}  // namespace engine
