/*
 * Fills one entry of the more-games list from its config and opens the configured address on a
 * tap, provided it passes the prefix test.
 */
#include "social/settings/MoreGameUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/TransformExtension.h"
#include "ui/UiSprite.h"

namespace kestova {

bool MoreGameUI::IsWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

void MoreGameUI::OnStart(const MoreGameItemConfig& config) {
    engine::ui::Image* icon = nullptr;
    if (TransformExtension::FindType(transform(), "icon", icon)) icon->SetSprite(FindUiSprite(config.icon));
    auto* button = gameObject().GetComponent<engine::ui::Button>();
    if (!button) return;
    // Copied because the tap may come after the caller's config reference has ended.
    const std::string url = config.url;
    button->onClick().AddListener(*this, [url] {
        if (!IsWebAddress(url)) {
            engine::LogWarning("more games: not a web address, not opened: " + url.substr(0, 80));
            return;
        }
        engine::Device::Instance().OpenURL(url);
    });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(MoreGameUI);

}  // namespace kestova
