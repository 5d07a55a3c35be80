// A dotted line from a placement's anchor to the spot it decorates: segments along it, dots at its corners.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace kestova {

class ContextMenuLine : public engine::Component {
public:
    // A malformed line cannot flood the room with pieces.
    static constexpr size_t kMaxPoints = 500;

    engine::AssetRef<engine::Sprite> Dot;
    engine::AssetRef<engine::Sprite> Segment;
    float Size = 1;
    std::vector<engine::Vec2> Points;
    bool EditorMode = false;

    void Clear();
    void DrawDottedLine(const std::vector<engine::Vec2>& points);
    void Render();
    void DrawOneSegment(int idx, engine::Vec2 position, float angle, const std::shared_ptr<engine::Sprite>& sprite);
    float FadeInAlpha() const { return _fadeInAlpha; }
    void SetFadeInAlpha(float alpha);
    void FadeIn(float duration);
    void SetSegmentLength(float length) { _segmentLength = length; }
    const std::vector<engine::Vec2>& pointList() const { return _pointList; }
    const std::vector<float>& angleList() const { return _angleList; }

protected:
    void Start() override;

private:
    float SegmentLengthFromSprite() const;

    std::vector<engine::Vec2> _pointList;
    std::vector<float> _angleList;
    float _segmentLength = 0;
    float _fadeInAlpha = 1;
};

KESTOVA_DECLARE_COMPONENT(ContextMenuLine);

}  // namespace kestova
