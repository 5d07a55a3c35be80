// Decodes .wav/.ogg/.mp3 files into SDL_mixer chunks on a shared mixer device.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

class MixerClipData : public AudioClipData {
public:
    explicit MixerClipData(ChunkPtr chunk) : chunk(std::move(chunk)) {}
    ChunkPtr chunk;
};

// Holds the mixer device open while alive (SDL_mixer counts the opens).
class MixerDevice {
public:
    MixerDevice();
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;
    bool ok() const { return ok_; }

    // nullptr and a logged error on failure.
    std::shared_ptr<AudioClip> Decode(const std::string& path) const;

private:
    bool audioInit_ = false;
    bool ok_ = false;
    int frequency_ = 0;
    int bytesPerFrame_ = 0;
};

}  // namespace engine
