// Helpers on scene objects: child lookup by path with a component, tree walks, layers, and ready-made tweens.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class LineRenderer;
class Material;
class SpriteRenderer;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace kestova {

class TransformExtension {
public:
    // The descendant at a "/" path (first child of each name, inactive ones included), or nullptr.
    static engine::Transform* FindPath(engine::Transform& transform, const std::string& path);

    template <class T>
    static bool FindType(engine::Transform& transform, const std::string& path, T*& result) {
        result = nullptr;
        if (auto* child = FindPath(transform, path)) result = child->gameObject().GetComponent<T>();
        return result != nullptr;
    }
    // True when the child exists, even without a T; the action runs only with one.
    template <class T>
    static bool FindType(engine::Transform& transform, const std::string& path,
                         const std::function<void(T&)>& action) {
        auto* child = FindPath(transform, path);
        if (!child) return false;
        if (T* found = child->gameObject().GetComponent<T>(); found && action) action(*found);
        return true;
    }
    template <class T>
    static bool FindType(engine::Transform& transform, T*& result) {
        result = transform.gameObject().GetComponent<T>();
        return result != nullptr;
    }
    template <class T>
    static bool FindType(engine::Transform& transform, const std::function<void(T&)>& action) {
        T* found = transform.gameObject().GetComponent<T>();
        if (!found) return false;
        if (action) action(*found);
        return true;
    }
    // Own object first, then descendants depth-first; active objects only.
    template <class T>
    static bool FindTypeInChildren(engine::Transform& transform, T*& result) {
        result = transform.gameObject().GetComponentInChildren<T>(false);
        return result != nullptr;
    }

    static std::vector<engine::Transform*> GetChilds(engine::Transform& transform);
    // Each child's descendants before the child itself; A(B(C), D) gives C, B, D.
    static std::vector<engine::Transform*> GetAllChilds(engine::Transform& transform);
    static void DestroyChild(engine::Transform& transform);
    // The object and its direct children; deeper descendants keep their layers.
    static void UpdateVisableLayer(engine::Transform& transform, int layer);
    // Every active renderer below.
    static void SetSpriteMaskInteraction(engine::Transform& transform,
                                         engine::SpriteMaskInteraction spriteMask);
    // Our shaders are built into the renderer, so there is nothing to re-bind.
    static void ShaderRecover(engine::Transform*) {}

    // Greys a whole tree, inactive parts included: the grey material on images and renderers, grey colours
    // on labels; false restores them. A null transform does nothing.
    static void SetGrayTransform(engine::Transform* transform, bool gray);
    // Where the grey material comes from ("Materials/GrayMaterial.mat" of the loader, else the built-in
    // one); null means there is none and images stay as they are.
    static void SetGrayMaterialSource(std::function<std::shared_ptr<engine::Material>()> source);
    // After 0.1 s, scrolls the nearest scroll view around the item towards it over `duration`.
    static void CenterToSelected(engine::ui::RectTransform* rectTransform, float duration);

    static engine::SequenceHandle DOBreathe(engine::Transform& transform);
    static engine::SequenceHandle DOBreatheY(engine::Transform& transform);
    static engine::SequenceHandle DOScale(engine::Transform& transform, engine::Vec3 start_scale,
                                          engine::Vec3 middle_scale, float middle_duration,
                                          engine::Vec3 end_scale, float end_duration);
    static engine::SequenceHandle DOScale(engine::Transform& transform, float start_scale, float middle_scale,
                                          float middle_duration, float end_scale, float end_duration);
    static engine::SequenceHandle DOLocalMove(engine::Transform& transform, engine::Vec3 middle_position,
                                              float middle_duration, engine::Vec3 end_position,
                                              float end_duration);
    static engine::SequenceHandle DOLocalMove(engine::Transform& transform, engine::Vec3 middle_position_1,
                                              float middle_duration, engine::Vec3 middle_position_2,
                                              float middle_duration2, engine::Vec3 end_position,
                                              float end_duration);
    // Curved moves through control points; the callback sees each point before the object moves there.
    static engine::TweenHandle DOLocalBeizer(engine::Transform& transform, float duration,
                                             std::vector<engine::Vec3> vectors,
                                             std::function<void(engine::Vec3)> tweenCallback = {});
    static engine::TweenHandle DOLocalBeizer(engine::Transform& transform, float duration,
                                             engine::Vec3 endValue);
    static engine::TweenHandle DOBeizer(engine::Transform& transform, float duration,
                                        std::vector<engine::Vec3> vectors,
                                        std::function<void(engine::Vec3)> tweenCallback = {});
    static engine::TweenHandle DOBeizer(engine::Transform& transform, float duration, engine::Vec3 startVaule,
                                        engine::Vec3 endValue);
    static engine::TweenHandle DOBeizer(engine::Transform& transform, float duration, engine::Vec3 endValue);
    static engine::TweenHandle DOBeizer(engine::Transform& transform, engine::Vec3 endValue);
    static engine::TweenHandle DOBeizer(engine::Transform& transform, engine::Vec3 startVaule,
                                        engine::Vec3 endValue);
    static engine::SequenceHandle DOBeizer2(engine::Transform& transform, engine::Vec3 endValue,
                                            engine::Vec3 eulerAngles);
    // z swings a0 + strength * sin(progress * pi * count); count is the number of half-swings.
    static engine::TweenHandle DOShakeRotateZ(engine::Transform& transform, float strength, float count,
                                              float duration);

    // The control point of a two-point curve that bows towards the world origin (world form) or along the
    // first direction (local form).
    static engine::Vec3 CurveControl(engine::Vec3 start, engine::Vec3 end, bool towardsOrigin);
    // 0.5 + span * min(1, distance / 15) seconds, the distance taken in the x-y plane.
    static float FlightSeconds(engine::Vec3 from, engine::Vec3 to, float span = 0.7f);
};

class GameObjectExtensions {
public:
    // Local position and angles, whatever the name says.
    static void RestWorldPosition(engine::GameObject& object, engine::Vec3 localPosition,
                                  engine::Vec3 localAngles);
    static void RestWorldPosition(engine::GameObject& object, engine::Vec3 localPosition, float angle);
};

class LineRendererExtensions {
public:
    // The line's second point grows from the start to the end position.
    static engine::TweenHandle DOLineEnd(engine::LineRenderer& renderer, engine::Vec3 startPosition,
                                         engine::Vec3 endPosition, float duration);
};

class ParticleSystemExtension {
public:
    // Destroys a one-shot effect after its longest system; an effect with a looping system stays.
    static void DestoryParticleSystem(engine::Transform& transform);
    static void UpdateParticleSystemLayer(engine::Transform& transform, int sortingOrder);
};

class SpriteRendererExtension {
public:
    static engine::SequenceHandle DOBreathe(engine::SpriteRenderer& renderer, float duration);
    static engine::SequenceHandle DOBreathe2(engine::SpriteRenderer& renderer, float duration1,
                                             float duration2, float duration3, float duration4,
                                             float duration5, float duration6);
};

}  // namespace kestova
