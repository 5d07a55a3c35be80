/*
 * Keeps one stack of screens per order number and runs each screen through opening, hiding,
 * showing and closing. A popup first hides the top screen, then goes through ShowScene, which
 * parents, stacks and layers it before starting its opening effect. Closing takes a screen off the
 * stack first and destroys it only in the callback of its closing effect. So `scenes` is the
 * current stack, while `alls` also keeps screens that are still closing. Both hold handles that
 * can go dead, which is why the getters call Prune before reading them.
 */
#include "framework/MySceneManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "framework/EscapeInputHelper.h"
#include "framework/GrayLayerHook.h"
#include "framework/SingletonClass.h"

namespace kestova {

namespace {

// Shared by all managers through the singleton. It stores handles, so an entry whose object is
// gone tests false and Get builds a new one in its place.
struct ManagerTable {
    engine::Handle<engine::GameObject> root;
    std::map<int, engine::Handle<MySceneManager>> managers;
};
ManagerTable& Table() {
    return SingletonClass<ManagerTable>::Get();
}

// Orders 0, 1 and 2 start at 300, 2800 and 5300. At 100 layers per screen, 25 screens fit before a
// stack reaches the next order's base.
int BaseLayer(int order) {
    return 300 + 2500 * order;
}

}  // namespace

// The order alone selects the manager; `name` is used only when its object has to be created.
MySceneManager& MySceneManager::Get(int order, const std::string& name) {
    auto& t = Table();
    auto it = t.managers.find(order);
    if (it != t.managers.end() && it->second) return *it->second;
    engine::World& world = *engine::World::Current();
    if (!t.root) t.root = engine::Handle<engine::GameObject>(world.CreateObject("_Scene_Manager"));
    engine::GameObject& go = world.CreateObject(name, &t.root->transform());
    // The back-key handler is registered inside AddComponent, while orderLayer is still 0.
    MySceneManager& manager = go.AddComponent<MySceneManager>();
    manager.orderLayer = order;
    t.managers[order] = engine::Handle<MySceneManager>(manager);
    return manager;
}

std::vector<MySceneManager*> MySceneManager::All() {
    std::vector<MySceneManager*> out;
    for (auto& [order, m] : Table().managers)
        if (m) out.push_back(m.get());
    return out;
}

void MySceneManager::Awake() {
    EscapeInputHelper::Get().Append(PressBackEventHandler::Bind(this, &MySceneManager::OnBackKey),
                                    orderLayer);
}

// Returns false only when the stack is empty. A top screen without a raycaster still returns true,
// but its action is not run.
bool MySceneManager::OnBackKey() {
    BaseScene* top = GetTopScene();
    if (!top) return false;
    if (!top->GetGraphicRaycaster()) return true;
    if (top->OnEscClick) {
        auto run = top->OnEscClick;  // the action may replace itself
        run();
    }
    return true;
}

void MySceneManager::Prune() {
    std::erase_if(scenes, [](const engine::Handle<BaseScene>& h) { return !h; });
    std::erase_if(alls, [](const engine::Handle<BaseScene>& h) { return !h; });
}

BaseScene* MySceneManager::GetTopScene() {
    Prune();
    return scenes.empty() ? nullptr : scenes.back().get();
}

BaseScene* MySceneManager::GetDownScene() {
    Prune();
    return scenes.empty() ? nullptr : scenes.front().get();
}

std::vector<BaseScene*> MySceneManager::GetScenes() {
    Prune();
    std::vector<BaseScene*> out;
    for (auto& h : scenes) out.push_back(h.get());
    return out;
}

std::vector<BaseScene*> MySceneManager::GetScenesInHierarchy() {
    Prune();
    std::vector<BaseScene*> out;
    for (auto& h : alls) out.push_back(h.get());
    return out;
}

int MySceneManager::SceneCount() {
    Prune();
    return int(scenes.size());
}

void MySceneManager::UpdateLayer(float grayColor) {
    Prune();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        scenes[i]->UpdateLayer(BaseLayer(orderLayer) + 100 * int(i));
    GrayLayerHook::UpdateLayer(grayColor);
}

BaseScene* MySceneManager::ShowScene(engine::GameObject& asset, BaseScene& scene, float duration,
                                     float grayColor, SceneEffect openEffect,
                                     const SceneEffect& closeEffect) {
    // Must be read before the new screen is stacked, or `top` would be the new screen itself.
    BaseScene* top = GetTopScene();
    asset.transform().SetParent(&transform(), false);
    asset.transform().SetAsLastSibling();
    scenes.emplace_back(scene);
    alls.emplace_back(scene);
    // With a close effect only the new screen gets a layer and the others keep theirs. In order 1,
    // a popup on top at 2900 puts the new one at 2910, a base screen at 2800 puts it at 2850, and
    // an empty stack gives 2800. Without the effect the whole stack is renumbered.
    if (closeEffect) {
        const int layer = top ? top->GetLayer() + (top->IsPopScene ? 10 : 50) : BaseLayer(orderLayer);
        scene.UpdateLayer(layer);
        GrayLayerHook::UpdateLayer(grayColor);
    } else {
        UpdateLayer(grayColor);
    }
    scene.PlayEffect(openEffect, duration, BaseScene::_Opening, BaseScene::_Opened);
    return &scene;
}

BaseScene* MySceneManager::PopupScene(engine::GameObject& sceneObject, BaseScene& scene,
                                      SceneEffect openEffect, SceneEffect hideEffect,
                                      SceneEffect hideEffectInBase, float grayColor) {
    if (BaseScene* top = GetTopScene())
        top->PlayEffect(top->IsPopScene ? hideEffect : hideEffectInBase, 0, BaseScene::_Hiding,
                        BaseScene::_Hided);
    // A screen still closing, or two or more stacked, delays the new one a little.
    const auto active = gameObject().GetComponentsInChildren<BaseScene>(false).size();
    // The new screen may already sit under this manager (an object reused); do not count it.
    const bool counted = sceneObject.activeInHierarchy() && sceneObject.transform().IsChildOf(transform());
    // Cannot wrap below zero: when `counted` is true, the new screen's own component is among the
    // active ones found.
    const std::size_t activeOthers = active - (counted ? 1 : 0);
    // The new screen is not stacked yet. One stacked screen plus one still closing gives 2 active
    // against 1 stacked, so 0.2 seconds; a single settled screen gives no delay.
    const float leadIn = (activeOthers > scenes.size() || scenes.size() >= 2) ? 0.2f : 0.0f;
    // The hide effect is passed as ShowScene's close effect, so supplying one also selects
    // layering just above the old top instead of renumbering.
    BaseScene* shown = ShowScene(sceneObject, scene, leadIn, grayColor, std::move(openEffect), hideEffect);
    shown->IsPopScene = true;
    return shown;
}

void MySceneManager::CloseOne(BaseScene& scene, const SceneEffect& closeEffect, bool updateGray,
                              float grayColor) {
    // The callback may run after the screen or this manager is gone, so it captures handles and
    // tests each one before use.
    engine::Handle<BaseScene> h(scene);
    engine::Handle<MySceneManager> self(this);
    scene.PlayEffect(closeEffect, 0, BaseScene::_Closing, BaseScene::_Closed,
                     [h, self, updateGray, grayColor] {
                         if (BaseScene* s = h.get()) s->world().Destroy(s->gameObject());
                         if (MySceneManager* m = self.get()) {
                             m->Prune();
                             if (updateGray) GrayLayerHook::UpdateLayer(grayColor);
                         }
                     });
}

// Activates the screen and resets position and scale before the effect starts, so nothing left
// over from hiding carries into it.
void MySceneManager::Reshow(BaseScene& scene, const SceneEffect& effect, float duration) {
    scene.gameObject().SetActive(true);
    scene.transform().SetPosition(engine::Vec3{0, 0, 0});
    scene.transform().SetLocalScale(engine::Vec3{1, 1, 1});
    scene.PlayEffect(effect, duration, BaseScene::_Showing, BaseScene::_Showed);
}

void MySceneManager::Close(const SceneEffect& _closeEffect, const SceneEffect& _showEffect,
                           const SceneEffect& _showEffectInBase, float grayColor) {
    BaseScene* closing = GetTopScene();
    if (!closing) return;
    // Drops the closing screen one layer, for example from 2900 to 2899. It keeps that number,
    // since the final UpdateLayer only reaches screens still on the stack.
    closing->UpdateLayer(closing->GetLayer() - 1);
    scenes.pop_back();
    // Taken after the pop, so this is the screen about to be uncovered, or empty when the last one
    // closes.
    engine::Handle<BaseScene> below(GetTopScene());
    CloseOne(*closing, _closeEffect, true, grayColor);
    // Listeners of "Closing" may have changed the stack meanwhile.
    if (BaseScene* b = below.get(); b && b == GetTopScene()) {
        if (b->IsPopScene)
            Reshow(*b, _showEffect, 0.2f);
        else
            Reshow(*b, _showEffectInBase, 0.0f);
    }
    UpdateLayer(grayColor);
}

// Returns false for null or for a screen not on the stack, which includes one that is already
// closing. The top screen takes the full close that reshows the one below.
bool MySceneManager::Close(BaseScene* baseScene, const SceneEffect& _closeEffect,
                           const SceneEffect& _showEffect, const SceneEffect& _showEffectInBase) {
    if (!baseScene) return false;
    Prune();
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& h) { return h.get() == baseScene; });
    if (it == scenes.end()) return false;
    if (baseScene == GetTopScene()) {
        Close(_closeEffect, _showEffect, _showEffectInBase, kGray);
        return true;
    }
    // A covered screen leaves without a reshow, and the remaining layers keep their gap until the
    // next UpdateLayer.
    scenes.erase(it);
    CloseOne(*baseScene, _closeEffect, true, kGray);
    return true;
}

// Walks a copy of the stack, so changes made by listeners during a close do not disturb the loop.
// Nothing is reshown, and the closing screens stay in `alls` until destroyed.
void MySceneManager::Clear(const SceneEffect& _closeEffect) {
    for (BaseScene* s : GetScenes()) {
        engine::Handle<BaseScene> h(s);
        if (h) CloseOne(*h, _closeEffect, true, kGray);
    }
    scenes.clear();
}

// Leaves only the bottom screen visible without popping the others: their canvas roots are scaled
// to zero and they receive Hiding, while the bottom one receives Showed. The optional screen is
// really closed, without touching the grey layer, because UpdateLayer(0) sets it afterwards.
void MySceneManager::StayDownScene(BaseScene* baseScene, const SceneEffect& _closeEffect) {
    if (baseScene) {
        Prune();
        std::erase_if(scenes, [&](auto& h) { return h.get() == baseScene; });
        CloseOne(*baseScene, _closeEffect, false, 0);
    }
    const auto stacked = GetScenes();
    for (std::size_t i = 1; i < stacked.size(); ++i) {
        engine::Handle<BaseScene> h(stacked[i]);
        if (!h) continue;
        if (SceneCanvas* c = h->UICanvas.get())
            if (engine::Transform* root = c->Root()) root->SetLocalScale(engine::Vec3{0, 0, 0});
        if (h) h->EventInvoke(BaseScene::_Hiding);
    }
    UpdateLayer(0);
    if (BaseScene* down = GetDownScene()) down->EventInvoke(BaseScene::_Showed);
}

// Reshows the top screen only if it is a popup. With two or more stacked, the bottom one receives
// Hiding, the counterpart of the Showed sent by StayDownScene.
void MySceneManager::StayNormalScene(const SceneEffect& _showEffect) {
    BaseScene* top = GetTopScene();
    if (top && top->IsPopScene) Reshow(*top, _showEffect, 0.0f);
    if (SceneCount() > 1)
        if (BaseScene* down = GetDownScene()) down->EventInvoke(BaseScene::_Hiding);
    GrayLayerHook::UpdateLayer(kGray);
}

}  // namespace kestova
