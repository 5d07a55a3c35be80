// Shared core of the two skeletal-animation players: named clips with lengths, drawn as frames or a tinted
// sprite, by the player itself or by a view on its object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/ClipView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds of one pass
    // Shown one after another over the length; none shows the player's sprite.
    std::vector<AssetRef<Sprite>> frames;
    // How often the clip plays when asked for "its own setting"; 0 = endlessly.
    int playTimes = 1;
};

// Template shape of a clip: {"name": ..., "length": seconds, "frames": [sprite names], "playTimes": n}.
template <>
struct FieldCodec<AnimationClip> {
    static bool Read(const nlohmann::json& j, AnimationClip& out, FieldReadContext& ctx);
    static void Write(const AnimationClip& value, nlohmann::json& out, FieldWriteContext& ctx);
};

class ClipAnimator : public Renderer {
public:
    std::vector<AnimationClip> clips;
    AssetRef<Sprite> sprite;
    Color color = Color::White();
    float timeScale = 1;

    const AnimationClip* FindClip(const std::string& name) const;
    // Seconds of one pass; 0 (and a logged warning) for a clip that does not exist.
    float ClipLength(const std::string& name) const;

    const std::string& currentClip() const { return current_; }
    float clipTime() const { return static_cast<float>(time_); }
    bool isPlaying() const { return playing_; }
    // The picture of this moment: the current clip's frame at its time, else the player's own sprite.
    std::shared_ptr<Sprite> shownSprite() const;

    void Update() override;
    void Collect(RenderQueue& queue) const override;

protected:
    // passes: how many passes to play, 0 = endless. False when the clip does not exist.
    bool StartClip(const std::string& name, int passes);
    // Called at the end of every pass, and with finished = true after the last one.
    virtual void OnPassEnd(const std::string& clip, bool finished) = 0;

private:
    std::string current_;
    double time_ = 0;     // double: frame deltas summed in float fall short of whole seconds
    int passesLeft_ = 0;  // 0 = endless
    bool playing_ = false;
};

}  // namespace engine
