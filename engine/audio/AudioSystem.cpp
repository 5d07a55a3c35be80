/*
 * Ties one sound back-end to a world's frame loop, makes the newest system globally reachable and
 * caches loaded clips by path.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/World.h"

namespace engine {
namespace {
AudioSystem* gCurrent = nullptr;
}  // namespace

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(std::move(backend)), previous_(gCurrent) {
    gCurrent = this;
    inputPhase_ =
        world_.OnPhase(FramePhase::Input, [this] { backend_->Advance(world_.time().unscaledDeltaTime); });
}

AudioSystem::~AudioSystem() {
    // Only the current system hands back to the one before it.
    if (gCurrent == this) gCurrent = previous_;
}

AudioSystem* AudioSystem::Current() {
    return gCurrent;
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    auto clip = backend_->LoadClip(path);
    // Failures are not cached, so the next call for that path tries again.
    if (clip) clips_[path] = clip;
    return clip;
}

}  // namespace engine
