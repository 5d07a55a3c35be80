// Components tied to the screen that contains them: a panel that slides with the screen's state,
// visibility that follows it, and a close button.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

namespace kestova {

class BaseScene;

// Listens to the state events of the nearest screen above; remembers it to stop listening when destroyed.
class SceneStateListener : public engine::Component {
protected:
    // False outside a screen.
    bool Listen();
    virtual void OnSceneState(const std::string& state) = 0;
    void OnDestroy() override;

private:
    engine::Handle<BaseScene> scene_;
    int listener_ = 0;
};

// Slides to showPosition when its screen is "Opened" or "Showed", and to hidePosition on any other state.
class LocalMoveInScene : public SceneStateListener {
public:
    engine::Vec2 hidePosition;
    engine::Vec2 showPosition;

protected:
    void Awake() override;
    void OnSceneState(const std::string& state) override;

private:
    engine::TweenHandle move_;
};

// Shown while its screen opens or shows, hidden while it hides or closes.
class VisableWithSceneUI : public SceneStateListener {
protected:
    void Start() override;
    void OnSceneState(const std::string& state) override;
};

// Its button closes the screen it is on, on that screen's stack.
class UICloseScene : public engine::Component {
protected:
    void Awake() override;
};

KESTOVA_DECLARE_COMPONENT(LocalMoveInScene);
KESTOVA_DECLARE_COMPONENT(VisableWithSceneUI);
KESTOVA_DECLARE_COMPONENT(UICloseScene);

}  // namespace kestova
