// Base of every screen and popup: canvases and layer, input-block tokens, state events and transitions.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/DelayBehaviour.h"
#include "framework/SceneCanvas.h"
#include "framework/SceneEffect.h"

namespace kestova {

class BaseScene;

using SceneEvent = engine::Event<const std::string&, BaseScene*>;
using SceneListener = std::function<void(const std::string&, BaseScene*)>;

class BaseScene : public DelayBehaviour {
public:
    static constexpr const char* _Opening = "Opening";
    static constexpr const char* _Opened = "Opened";
    static constexpr const char* _Showing = "Showing";
    static constexpr const char* _Showed = "Showed";
    static constexpr const char* _Hiding = "Hiding";
    static constexpr const char* _Hided = "Hided";
    static constexpr const char* _Closing = "Closing";
    static constexpr const char* _Closed = "Closed";
    static constexpr const char* _Loaded = "Loaded";
    static constexpr const char* _Animationed = "Animationed";

    // Set in the screen's template; looked up on first use when missing.
    engine::Handle<SceneCanvas> UICanvas;
    // Optional backdrop drawn one order below the main canvas.
    engine::Handle<SceneCanvas> BackgroundCanvasUI;

    bool IsPopScene = false;
    std::optional<std::string> SceneState;
    // What the back key does while this screen tops its stack.
    std::function<void()> OnEscClick;
    double TimeSinceSceneLoad = 0;

    void UpdateLayer(int layer);
    int GetLayer();
    void SetGraphicRaycaster(bool raycaster);
    bool GetGraphicRaycaster();
    // Takes a new input-block token; the screen ignores touches while any token is held.
    void AppendGraphicRaycaster(std::string& raycaster);
    void DeleteGraphicRaycaster(const std::string& raycaster);
    const std::vector<std::string>& heldRaycasters() const { return raycasters; }

    // Ends a transition still running on this screen, holds the back key and the screen's input,
    // raises doingEvent, runs the effect (a plain wait when empty) and, when it ends, releases
    // both, raises sceneState and calls the action.
    virtual void PlayEffect(const SceneEffect& effect, float duration, const std::string& doingEvent,
                            const std::string& sceneState, std::function<void()> action = {});

    void SetSceneState(const std::string& sceneState);
    // Raises the event without changing SceneState.
    void EventInvoke(const std::string& key);

    // Returns an id for RemoveListener; listeners live as long as the screen.
    int AddListener(SceneListener listener);
    void RemoveListener(int id);
    void RemoveAllListeners();

    // The screen's own animations; the base versions never call the action.
    virtual void CustomizeOpenEffect(std::function<void()> action, float duration);
    virtual void CustomizeCloseEffect(std::function<void()> action, float duration);

    // "{id}_Scene_Effect": held on the back-key dispatcher for the length of a transition.
    std::string EffectBusyKey() const;

protected:
    void Update() override;

private:
    SceneCanvas* MainCanvas();

    std::vector<std::string> raycasters;
    SceneEvent events;
    std::map<int, engine::Subscription> listeners_;
    int nextListener_ = 1;
};

KESTOVA_DECLARE_COMPONENT(BaseScene);

}  // namespace kestova
