// Owns the sound back-end, keeps its time with the frame loop, and caches clips by path.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Event.h"

namespace engine {

class World;

class AudioSystem {
public:
    // Advances the back-end in the world's Input phase by unscaled time; the latest one is Current().
    AudioSystem(World& world, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* Current();
    AudioBackend& backend() { return *backend_; }

    // The same clip for the same path; nullptr (logged by the back-end) when it cannot be loaded.
    std::shared_ptr<AudioClip> LoadClip(const std::string& path);

private:
    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    Subscription inputPhase_;
    AudioSystem* previous_ = nullptr;
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

}  // namespace engine
