// The interface both sound back-ends implement: load clips, start and control voices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// 0 is never a voice; a voice that ended stays unknown to every call.
using VoiceId = uint32_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // nullptr (and a logged error) when the file is missing or cannot be decoded.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& path) = 0;
    virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    // False once the voice ended, was stopped, or while it is paused.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual bool IsPaused(VoiceId voice) const = 0;
    // Seconds played since the start of the current pass.
    virtual double Position(VoiceId voice) const = 0;
    // Called once per frame with unscaled seconds; the null back-end keeps time with it.
    virtual void Advance(double seconds) = 0;
};

// Sounds count as full at 1 and above.
inline float ClampVolume(float volume) {
    return volume < 0 ? 0.f : (volume > 1 ? 1.f : volume);
}

}  // namespace engine
