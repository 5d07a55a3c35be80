// Silent back-end for tests and headless runs: decodes clips for their lengths and keeps time per voice.
#pragma once

#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipDecoder.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    NullAudioBackend();
    ~NullAudioBackend() override;

    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override { voices_.erase(voice); }
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void Advance(double seconds) override;

    // Volume the voice would play at (0 for unknown voices); lets tests check fades.
    float Volume(VoiceId voice) const;
    size_t voiceCount() const { return voices_.size(); }

private:
    struct Voice {
        double length = 0;
        double position = 0;
        float volume = 1;
        bool loop = false;
        bool paused = false;
    };

    std::unique_ptr<MixerDevice> decoder_;
    VoiceId nextId_ = 1;
    std::map<VoiceId, Voice> voices_;
};

}  // namespace engine
