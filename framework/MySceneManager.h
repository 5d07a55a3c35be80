// One of the three screen stacks (back, default, front): pushes, pops, layers and back key of its screens.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/BaseScene.h"
#include "framework/DelayBehaviour.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffect.h"

namespace kestova {

// Screens enter through Popup, which covers the current top, or Navigation, which clears the stack
// first. Both attach the screen component before handing over to the untyped PopupScene and
// ShowScene, so the templates stay thin. Raw pointers returned from here are not owned by the
// caller and die with the screen once it has closed.
class MySceneManager : public DelayBehaviour {
public:
    static constexpr float kGray = 0.78f;

    static MySceneManager& Get(int order, const std::string& name);
    static MySceneManager& GetBack() { return Get(0, "back"); }
    static MySceneManager& GetDefault() { return Get(1, "default"); }
    static MySceneManager& GetFront() { return Get(2, "front"); }

    // Selects the layer range of this stack; Get sets it right after creating the component.
    int orderLayer = 0;

    // Opens the template `name` as a popup over the top screen. Null when there is no such template.
    template <class T>
    T* Popup(const std::string& name, SceneEffect _openEffect = {}, SceneEffect _hideEffect = {},
             SceneEffect _hideEffectInBase = {}) {
        engine::GameObject* made = PrefabSource::Create(name);
        return made ? Popup<T>(*made, std::move(_openEffect), std::move(_hideEffect),
                               std::move(_hideEffectInBase), kGray)
                    : nullptr;
    }
    // Takes an object that already exists, including one already under this manager.
    template <class T>
    T* Popup(engine::GameObject& sceneObject, SceneEffect _openEffect = {}, SceneEffect _hideEffect = {},
             SceneEffect _hideEffectInBase = {}, float grayColor = kGray) {
        // The cast holds because PopupScene returns the same screen it was given, and
        // AttachScene<T> supplied it as a T.
        return static_cast<T*>(PopupScene(sceneObject, AttachScene<T>(sceneObject), std::move(_openEffect),
                                          std::move(_hideEffect), std::move(_hideEffectInBase), grayColor));
    }

    // Replaces the whole stack by the template `name`.
    template <class T>
    T* Navigation(const std::string& name, SceneEffect _openEffect = {}, SceneEffect _closeEffect = {}) {
        // Creation comes before any clearing, so a missing template returns null and leaves the
        // current stack as it was.
        engine::GameObject* made = PrefabSource::Create(name);
        return made ? Navigation<T>(*made, std::move(_openEffect), std::move(_closeEffect), kGray) : nullptr;
    }
    template <class T>
    T* Navigation(engine::GameObject& sceneObject, SceneEffect _openEffect = {},
                  SceneEffect _closeEffect = {}, float grayColor = kGray) {
        // Must run before ShowScene, or the new screen would be closed with the old ones. It also
        // means the new screen starts at the base layer.
        Clear(_closeEffect);
        return static_cast<T*>(ShowScene(sceneObject, AttachScene<T>(sceneObject), 0, grayColor,
                                         std::move(_openEffect), _closeEffect));
    }

    // Stacks a screen on top without hiding the current one or marking the new one as a popup.
    template <class T>
    T* ShowNewScene(engine::GameObject& asset, float duration, float grayColor, SceneEffect _openEffect,
                    const SceneEffect& _closeEffect) {
        return static_cast<T*>(ShowScene(asset, AttachScene<T>(asset), duration, grayColor,
                                         std::move(_openEffect), _closeEffect));
    }

    // Closes the top screen and reshows the one below; does nothing on an empty stack.
    void Close(const SceneEffect& _closeEffect = {}, const SceneEffect& _showEffect = {},
               const SceneEffect& _showEffectInBase = {}, float grayColor = kGray);
    bool Close(BaseScene* baseScene, const SceneEffect& _closeEffect = {},
               const SceneEffect& _showEffect = {}, const SceneEffect& _showEffectInBase = {});
    // Starts closing every stacked screen; the stack is empty on return even while effects are
    // still running.
    void Clear(const SceneEffect& _closeEffect = {});
    void StayDownScene(BaseScene* baseScene = nullptr, const SceneEffect& _closeEffect = {});
    void StayNormalScene(const SceneEffect& _showEffect = {});

    // The top is the last element of the stack and the down scene the first; both are null when it
    // is empty.
    BaseScene* GetTopScene();
    BaseScene* GetDownScene();
    std::vector<BaseScene*> GetScenes();
    std::vector<BaseScene*> GetScenesInHierarchy();
    int SceneCount();

    // Renumbers the stack (300 + 2500 x order + 100 x position) and updates the grey layer.
    void UpdateLayer(float grayColor = kGray);

    // Every manager made so far, by order.
    static std::vector<MySceneManager*> All();

protected:
    void Awake() override;

private:
    // Reuses a component already on the object, so a reused object does not end up with two.
    template <class T>
    static T& AttachScene(engine::GameObject& go) {
        if (T* existing = go.GetComponent<T>()) return *existing;
        return go.AddComponent<T>();
    }

    BaseScene* PopupScene(engine::GameObject& sceneObject, BaseScene& scene, SceneEffect openEffect,
                          SceneEffect hideEffect, SceneEffect hideEffectInBase, float grayColor);
    BaseScene* ShowScene(engine::GameObject& asset, BaseScene& scene, float duration, float grayColor,
                         SceneEffect openEffect, const SceneEffect& closeEffect);
    // The closing step shared by every close: Closing, then Closed, destroy, forget, and maybe grey.
    void CloseOne(BaseScene& scene, const SceneEffect& closeEffect, bool updateGray, float grayColor);
    void Reshow(BaseScene& scene, const SceneEffect& effect, float duration);
    // Drops handles whose screens are gone; call it before relying on sizes, positions or
    // dereferencing.
    void Prune();
    bool OnBackKey();

    // Bottom screen first, top screen last; the index decides the layer.
    std::vector<engine::Handle<BaseScene>> scenes;
    // In order of opening; an entry outlives its place in `scenes` until its object is destroyed.
    std::vector<engine::Handle<BaseScene>> alls;
};

}  // namespace kestova
