/*
 * Polls the rewarded video on every Update and keeps one popup object in step with it. The popup
 * is built when the video is first seen showing, its countdown is rewritten on each pass, and it
 * is destroyed once the video stops. The close button does not touch the popup: it tells the video
 * to close, and the next Update that finds the video gone removes the view.
 */
#include "app/AdvertView.h"

#include <cmath>
#include <string>

#include "economy/GoogleAdHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AdProvider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/PrefabSource.h"
#include "framework/TransformExtension.h"

namespace kestova::app {

namespace {

std::string Text(const std::string& key) {
    return LocalizationHelper::Get("NormalRegions")->GetString(key);
}

}  // namespace

void AdvertView::Add(engine::World& world) {
    GoogleAdHelper::Get().provider().rewardedVideo().script.show = engine::AdScript::Show::ByViewer;
    engine::GameObject& go = world.CreateObject("AdvertView");
    go.SetPersistent(true);
    go.AddComponent<AdvertView>();
}

void AdvertView::Update() {
    if (!GoogleAdHelper::Exists()) return;
    auto& video = GoogleAdHelper::Get().provider().rewardedVideo();
    if (!video.IsShowing()) {
        if (shown_) world().Destroy(*shown_);
        shown_ = {};
        return;
    }
    if (!shown_) {
        engine::GameObject* made = PrefabSource::Create("simulated_advert_ui.prefab");
        // A failed creation leaves shown_ empty, so the next Update tries again while the video
        // still plays.
        if (!made) return;
        shown_ = engine::Handle<engine::GameObject>(made);
        engine::ui::Button* close = nullptr;
        if (TransformExtension::FindType(made->transform(), "background/close_button", close))
            close->onClick().AddListener(
                *this, [] { GoogleAdHelper::Get().provider().rewardedVideo().CloseByViewer(); });
    }
    engine::ui::Text* countdown = nullptr;
    if (TransformExtension::FindType(shown_->transform(), "background/countdown", countdown)) {
        const float left = video.SecondsLeft();
        // Rounds up, so 4.2 seconds left reads 5 and the text stays at 1 until the time is used
        // up; at 0 or below the done text takes over.
        countdown->SetText(left > 0 ? LocalizationHelper::Format(Text("ui_advert_countdown"),
                                                                 {std::to_string(int(std::ceil(left)))})
                                    : Text("ui_advert_done"));
    }
}

}  // namespace kestova::app

namespace kestova::app {

KESTOVA_DEFINE_COMPONENT(AdvertView);

}  // namespace kestova::app
