/*
 * Opens SDL audio and the mixer, and decodes sound files into chunks in the device's own sample
 * format. A clip's length is worked out from the chunk's byte size, so decoding works only after
 * the mixer has opened.
 */
#include "engine/audio/ClipDecoder.h"

#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

MixerDevice::MixerDevice() {
    audioInit_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audioInit_) {
        LogError(std::string("Cannot start SDL audio: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        LogError(std::string("Cannot open the mixer: ") + Mix_GetError());
        return;
    }
    int channels = 0;
    Uint16 format = 0;
    // The device may open with other settings than requested, and Decode needs the real ones.
    Mix_QuerySpec(&frequency_, &format, &channels);
    bytesPerFrame_ = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
    Mix_AllocateChannels(32);
    ok_ = frequency_ > 0 && bytesPerFrame_ > 0;
}

MixerDevice::~MixerDevice() {
    // frequency_ is set only after a successful open, so it tells whether there is a mixer to
    // close.
    if (frequency_ > 0) Mix_CloseAudio();
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> MixerDevice::Decode(const std::string& path) const {
    const std::string name = std::filesystem::path(path).filename().string();
    if (!ok_) {
        LogError("Cannot load sound " + path + ": no mixer device");
        return nullptr;
    }
    ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
    if (!chunk) {
        LogError("Cannot load sound " + path + ": " + Mix_GetError());
        return nullptr;
    }
    // Bytes divided by bytes per second: at 44100 Hz in 16-bit stereo, 352800 / (44100 * 4) is 2
    // seconds.
    const double length =
        static_cast<double>(chunk->alen) / (static_cast<double>(frequency_) * bytesPerFrame_);
    return std::make_shared<AudioClip>(name, length, std::make_shared<MixerClipData>(std::move(chunk)));
}

}  // namespace engine
