/*
 * Keeps the playback state of one named clip and draws the picture that belongs to its current
 * time. StartClip sets the clip, time and pass count; Update advances the time and reports each
 * finished pass through OnPassEnd; shownSprite and Collect only read that state. The current clip
 * is held by name and looked up again on use, so the clip list may change between frames.
 */
#include "engine/render/ClipAnimator.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/FieldText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

bool FieldCodec<AnimationClip>::Read(const nlohmann::json& j, AnimationClip& out, FieldReadContext& ctx) {
    // The object test must come first, since value() throws on other JSON types. A missing key
    // yields null and fails the type test.
    if (!j.is_object() || !j.value("name", nlohmann::json()).is_string() ||
        !j.value("length", nlohmann::json()).is_number()) {
        return false;
    }
    // Filled apart from the output, so a failed read leaves the caller's clip untouched.
    AnimationClip clip;
    clip.name = j["name"].get<std::string>();
    clip.length = j["length"].get<float>();
    if (j.contains("playTimes") && !FieldCodec<int>::Read(j["playTimes"], clip.playTimes, ctx)) return false;
    if (j.contains("frames") &&
        !FieldCodec<std::vector<AssetRef<Sprite>>>::Read(j["frames"], clip.frames, ctx)) {
        return false;
    }
    out = std::move(clip);
    return true;
}

void FieldCodec<AnimationClip>::Write(const AnimationClip& value, nlohmann::json& out,
                                      FieldWriteContext& ctx) {
    out = {{"name", value.name},
           {"length", value.length},
           {"playTimes", value.playTimes},
           {"frames", FieldText(value.frames, ctx)}};
}

// With duplicate names the first clip wins. The pointer goes into the clip list and is valid only
// until that list changes.
const AnimationClip* ClipAnimator::FindClip(const std::string& name) const {
    auto it =
        std::find_if(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == name; });
    return it == clips.end() ? nullptr : &*it;
}

float ClipAnimator::ClipLength(const std::string& name) const {
    const AnimationClip* clip = FindClip(name);
    if (clip == nullptr) {
        LogWarning("Animation " + name + " not found on " + gameObject().name());
        return 0;
    }
    return clip->length;
}

bool ClipAnimator::StartClip(const std::string& name, int passes) {
    if (FindClip(name) == nullptr) {
        LogWarning("Animation " + name + " not found on " + gameObject().name());
        return false;
    }
    current_ = name;
    time_ = 0;
    passesLeft_ = std::max(0, passes);
    playing_ = true;
    return true;
}

void ClipAnimator::Update() {
    if (!playing_) return;
    const AnimationClip* clip = FindClip(current_);
    if (clip == nullptr) {
        playing_ = false;
        return;
    }
    time_ += world().time().deltaTime * timeScale;
    // A zero-length clip ends at the first frame it plays.
    while (playing_ && time_ >= clip->length) {
        // Endless play keeps passesLeft_ at 0, so it never counts as last and is never counted
        // down.
        const bool last = passesLeft_ == 1;
        if (last) {
            // Time stays at the full length, so the final frame remains shown after playback
            // stops.
            time_ = clip->length;
            playing_ = false;
        } else {
            // The surplus carries into the next pass: at 1.25 seconds in a 1-second clip, it
            // begins at 0.25. One long frame can thus end several passes.
            time_ = clip->length > 0 ? time_ - clip->length : 0;
            if (passesLeft_ > 1) --passesLeft_;
        }
        // A copy, because the callback may start another clip and overwrite current_. Time and
        // passes are settled before the call, so a clip started there keeps its fresh state.
        const std::string name = current_;
        OnPassEnd(name, last);
        // The callback may have started another clip.
        if (current_ != name || clip->length <= 0) break;
    }
}

std::shared_ptr<Sprite> ClipAnimator::shownSprite() const {
    const AnimationClip* clip = FindClip(current_);
    if (clip == nullptr || clip->frames.empty()) return sprite.asset;
    const double t = clip->length > 0 ? time_ / clip->length : 0;
    // With 4 frames, 1.1 seconds into a 2-second clip gives 2.2, so index 2. At the full length
    // the product is 4, and the minimum holds it at 3.
    const size_t index = std::min(clip->frames.size() - 1, static_cast<size_t>(t * clip->frames.size()));
    return clip->frames[index].asset;
}

void ClipAnimator::Collect(RenderQueue& queue) const {
    if (gameObject().GetComponent<ClipView>() != nullptr) return;
    const std::shared_ptr<Sprite> shown = shownSprite();
    if (!shown || !shown->texture) return;
    DrawItem& item = BeginItem(queue);
    item.texture = shown->texture;
    AppendSpriteQuad(item, *shown, transform().localToWorld(), color);
}

}  // namespace engine
