// A decoded sound: its name, its length in seconds and the back-end's samples.
#pragma once

#include <memory>
#include <string>

namespace engine {

// Whatever a back-end keeps for a clip (decoded samples, or nothing at all).
class AudioClipData {
public:
    virtual ~AudioClipData() = default;
};

class AudioClip {
public:
    AudioClip(std::string name, double length, std::shared_ptr<AudioClipData> data = {})
        : name_(std::move(name)), length_(length), data_(std::move(data)) {}

    const std::string& name() const { return name_; }
    double length() const { return length_; }
    AudioClipData* data() const { return data_.get(); }

private:
    std::string name_;
    double length_;
    std::shared_ptr<AudioClipData> data_;
};

}  // namespace engine
