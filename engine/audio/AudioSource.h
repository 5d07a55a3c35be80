// Plays one clip at a time on its object: volume, loop, play, stop, pause and resume.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    // Values of 1 and above play at full volume.
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);

    // Starts the clip from its beginning (stopping what played before); nothing without a clip or back-end.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // A paused source counts as not playing.
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the current pass.
    double time() const;

    void Awake() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    AudioBackend* backend() const;

    float volume_ = 1;
    bool loop_ = false;
    VoiceId voice_ = 0;
};

}  // namespace engine
