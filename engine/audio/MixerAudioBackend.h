// SDL_mixer back-end: plays clips on mixer channels through the sound card.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipDecoder.h"

namespace engine {

class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;
    bool ok() const { return device_->ok(); }

    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override { return device_->Decode(path); }
    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void Advance(double seconds) override;

private:
    struct Channel {
        VoiceId voice = 0;
        double length = 0;
        double position = 0;
        bool loop = false;
    };
    // The channel still playing this voice, or -1 once the channel moved on.
    int ChannelOf(VoiceId voice) const;

    std::unique_ptr<MixerDevice> device_;
    std::vector<Channel> channels_;
    VoiceId nextId_ = 1;
};

}  // namespace engine
