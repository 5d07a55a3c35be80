/*
 * Plays clips on SDL_mixer channels and keeps a record per channel of the voice it last started.
 * Callers hold voice ids rather than channels, because a channel is reused once free; ChannelOf
 * maps an id back and gives -1 when that voice is gone. Positions are not read from the mixer:
 * Advance sums frame time for each voice that is playing and not paused, so it has to run every
 * frame.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

MixerAudioBackend::MixerAudioBackend() : device_(std::make_unique<MixerDevice>()) {
    // Passing -1 leaves the channel count as it is and returns it.
    channels_.resize(device_->ok() ? static_cast<size_t>(Mix_AllocateChannels(-1)) : 0);
}

MixerAudioBackend::~MixerAudioBackend() {
    // Runs before device_ is destroyed, so the channels are silent when the mixer closes.
    if (device_->ok()) Mix_HaltChannel(-1);
}

int MixerAudioBackend::ChannelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    for (size_t i = 0; i < channels_.size(); ++i) {
        // Mix_Playing also counts paused channels, so a paused voice is still found.
        if (channels_[i].voice == voice) return Mix_Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
    }
    return -1;
}

VoiceId MixerAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    // A clip without mixer samples cannot be played here and yields 0, the id of no voice.
    auto* data = dynamic_cast<MixerClipData*>(clip.data());
    if (data == nullptr || !device_->ok()) return 0;
    // The first -1 lets the mixer pick a free channel; as a loop count -1 means repeat endlessly
    // and 0 means play once.
    const int channel = Mix_PlayChannel(-1, data->chunk.get(), loop ? -1 : 0);
    if (channel < 0) {
        LogWarning("No free sound channel for " + clip.name());
        return 0;
    }
    if (static_cast<size_t>(channel) >= channels_.size()) channels_.resize(channel + 1);
    // Maps 0 to 1 onto 0 to MIX_MAX_VOLUME (128), so 0.5 becomes 64.
    Mix_Volume(channel, static_cast<int>(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME)));
    const VoiceId id = nextId_++;
    channels_[channel] = {id, clip.length(), 0.0, loop};
    return id;
}

void MixerAudioBackend::Stop(VoiceId voice) {
    if (int ch = ChannelOf(voice); ch >= 0) {
        Mix_HaltChannel(ch);
        channels_[ch].voice = 0;
    }
}

void MixerAudioBackend::Pause(VoiceId voice) {
    if (int ch = ChannelOf(voice); ch >= 0) Mix_Pause(ch);
}

void MixerAudioBackend::Resume(VoiceId voice) {
    if (int ch = ChannelOf(voice); ch >= 0) Mix_Resume(ch);
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (int ch = ChannelOf(voice); ch >= 0) {
        Mix_Volume(ch, static_cast<int>(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME)));
    }
}

void MixerAudioBackend::SetLoop(VoiceId voice, bool loop) {
    // SDL_mixer fixes the loop count at start; ending a loop early is done by the source's stop.
    if (int ch = ChannelOf(voice); ch >= 0) channels_[ch].loop = loop;
}

bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
    const int ch = ChannelOf(voice);
    return ch >= 0 && !Mix_Paused(ch);
}

bool MixerAudioBackend::IsPaused(VoiceId voice) const {
    const int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Paused(ch);
}

double MixerAudioBackend::Position(VoiceId voice) const {
    const int ch = ChannelOf(voice);
    return ch >= 0 ? channels_[ch].position : 0.0;
}

void MixerAudioBackend::Advance(double seconds) {
    for (size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (c.voice == 0 || !Mix_Playing(static_cast<int>(i)) || Mix_Paused(static_cast<int>(i))) continue;
        c.position += seconds;
        if (c.length <= 0) continue;
        if (c.position >= c.length) {
            if (!c.loop) {
                // A loop switched off mid-play ends at the end of the pass.
                Mix_HaltChannel(static_cast<int>(i));
                c.voice = 0;
            } else {
                // Keeps the remainder as the position in the new pass: 2.25 seconds into a
                // 2-second clip becomes 0.25.
                c.position = std::fmod(c.position, c.length);
            }
        }
    }
}

}  // namespace engine
