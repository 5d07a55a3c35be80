// Inline images of rich text: the "img" effect hides its placeholder and places an animated picture on it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "ui/TextEffect.h"

namespace kestova {

// The picture over an inline image's placeholder; its corners take the placeholder's alphas.
class Emoticon : public engine::ui::Image {
public:
    void SetColorAlphas(uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft, uint8_t bottomRight);
    uint8_t topLeft() const { return topLeft_; }
    uint8_t topRight() const { return topRight_; }
    uint8_t bottomLeft() const { return bottomLeft_; }
    uint8_t bottomRight() const { return bottomRight_; }

protected:
    void OnPopulateMesh(engine::ui::UiMesh& mesh) override;

private:
    uint8_t topLeft_ = 255;
    uint8_t topRight_ = 255;
    uint8_t bottomLeft_ = 255;
    uint8_t bottomRight_ = 255;
};

class Emoji;

// Inline images placed during this frame's mesh fills, sized and shown before the canvases draw. One per
// interface system, so every world drains its own.
class InlineImageQueue : public engine::Component {
public:
    // The world's queue, made on first use; null without an interface system.
    static InlineImageQueue* For(engine::World& world);
    // The queue when it has been made; never makes one.
    static InlineImageQueue* Existing(engine::World& world);
    void Put(Emoji& emoji, float size);
    void Remove(const Emoji& emoji);
    int size() const { return static_cast<int>(queued_.size()); }

protected:
    void Awake() override;

private:
    void Drain();
    std::vector<std::pair<engine::Handle<Emoji>, float>> queued_;
};

// "img=group,first,last,seconds": shows sprites of the label's image group over the placeholder, stepping
// from the first to the last frame.
class Emoji : public TextEffect {
public:
    void SetPriority(int value) override { TextEffect::SetPriority(value + 50000); }

    void CreateEmoticon();
    void Rebuild(float size);
    void ShowSpriteIndex(int index);

    Emoticon* icon() const { return icon_.get(); }
    const std::string& spriteGroupName() const { return groupName_; }
    int spriteBeginIndex() const { return beginFrame_; }
    int spriteEndIndex() const { return endFrame_; }
    float spriteDuration() const { return duration_; }
    int spriteCurrentIndex() const { return currentFrame_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnParameterRebuild() override;
    void ProcessCharactersAtLine(engine::ui::TextMesh& mesh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::ui::TextLine>& lines,
                                 const std::vector<engine::ui::TextCharacter>& chars) override;

private:
    std::string groupName_;
    int beginFrame_ = 0;
    int endFrame_ = 0;
    float duration_ = 0;
    int currentFrame_ = 0;
    float elapsed_ = 0;
    engine::Handle<Emoticon> icon_;
};

}  // namespace kestova
