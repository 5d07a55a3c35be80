/*
 * Takes a picture of the screen as the popup starts and puts it on the popup at the end of the
 * frame. The pixels are read before the delay and the popup's parts are looked up after it, so the
 * picture shows the screen as it was when the popup was asked for.
 */
#include "social/settings/ShareScene.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/SpriteExtension.h"
#include "framework/TransformExtension.h"

namespace kestova {

namespace {

std::shared_ptr<engine::Texture> CaptureScreen() {
    auto* render = engine::RenderSystem::Current();
    engine::Image shot = render ? render->ReadScreen() : engine::Image();
    // With no renderer or no pixels the result is null, and the popup keeps the picture its
    // template has.
    if (shot.empty()) {
        engine::LogWarning("share: no screen pixels to show");
        return nullptr;
    }
    return std::make_shared<engine::Texture>(std::move(shot), "share_screenshot");
}

}  // namespace

void ShareScene::OnStart(const std::string&, const std::string&) {
    const std::shared_ptr<engine::Texture> shot = CaptureScreen();
    // The popup may be gone when the delayed step runs, so it is reached through a handle.
    engine::Handle<ShareScene> self(*this);
    DelayDo([self, shot] {
        auto* scene = self.get();
        if (!scene) return;
        engine::ui::Button* share = nullptr;
        if (!TransformExtension::FindType(scene->transform(), kShare, share)) return;
        engine::ui::Image* picture = nullptr;
        if (shot && TransformExtension::FindType(scene->transform(), kPicture, picture))
            picture->SetSprite(SpriteExtension::ToSprite(shot));
        // Sharing itself is not offered: the button answers a tap with nothing.
        share->onClick().AddListener(*scene, [] {});
    });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ShareScene, Field("UICanvas", &ShareScene::UICanvas),
                         Field("BackgroundCanvasUI", &ShareScene::BackgroundCanvasUI));

}  // namespace kestova
