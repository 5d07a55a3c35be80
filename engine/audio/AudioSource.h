// Plays one clip at a time on its object: volume, loop, play, stop, pause and resume.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    bool playOnAwake = false;

    // Values of 1 and above play at full volume. Changes reach a playing sound at once through the
    // setters, or by the next frame when the field is written directly.
    float volume = 1;
    bool loop = false;
    void SetVolume(float value);
    void SetLoop(bool value);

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
    void Update() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    AudioBackend* backend() const;

    VoiceId voice_ = 0;
};

KESTOVA_DECLARE_COMPONENT(AudioSource);

}  // namespace engine
