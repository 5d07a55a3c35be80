/*
 * Writes the caller's message into the popup's label; if the kMessage child or its Text component
 * is missing, it logs an error and leaves the popup as it was, so the caller gets no failure
 * result.
 */
#include "meta/LoadingScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace kestova {

void LoadingScene::OnStart(const std::string& message) {
    engine::Transform* t = transform().Find(kMessage);
    auto* text = t ? t->gameObject().GetComponent<engine::ui::Text>() : nullptr;
    if (!text) {
        engine::LogError(std::string("The loading popup lacks ") + kMessage);
        return;
    }
    text->SetText(message);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(LoadingScene, Field("UICanvas", &LoadingScene::UICanvas),
                         Field("BackgroundCanvasUI", &LoadingScene::BackgroundCanvasUI));

}  // namespace kestova
