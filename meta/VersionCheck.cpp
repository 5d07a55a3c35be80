/*
 * Decides before play whether the player gets an update prompt. The migration comes first on every
 * path; then the continuation either runs at once, when no newer version is configured or the
 * prompt cannot be made, or is handed to the prompt.
 */
#include "meta/VersionCheck.h"

#include "economy/VersionRewardScene.h"
#include "engine/core/JoinText.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/ConfigEnvironment.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "meta/DecorationHelper.h"

namespace kestova::KestovaHelper {

void UpdateApplicationVersion(std::function<void()> next) {
    // Holds its own copy of next, because the prompt can call it after this function has returned.
    auto go = [next] {
        if (next) next();
    };
    ExtraHelper::RoomObjectChanged();
    auto config = PlatformNormalConfig::GetPlatformOrDefault();
    const std::string running = engine::Device::Instance().applicationVersion();
    // An unparsable configured version is never newer, so it never stops the player.
    if (!config || config->version.empty() || !VersionText::IsHigher(config->version, running)) {
        go();
        return;
    }
    // Reached only when version is newer than the running one: with version 1.5 and minVersion
    // 1.2, a running 1.3 gets an optional prompt and a running 1.1 a forced one.
    const bool force = !config->minVersion.empty() && VersionText::IsHigher(config->minVersion, running);
    auto* prompt = MySceneManager::GetFront().Popup<VersionRewardScene>(kUpdatePrompt, &SceneEffects::ScaleFadeInEffect);
    if (!prompt) {
        engine::LogError(
            engine::JoinText("The update prompt \"", kUpdatePrompt, "\" is missing; going on without it"));
        go();
        return;
    }
    auto normal = LocalizationHelper::Get("NormalRegions");
    prompt->OnStart(LocalizationHelper::Get("version")->GetString("title_update_version"),
                    config->GetUpdateVersionString(running), normal->GetString("btn_update"), config->storeUrl, force,
                    go);
}

}  // namespace kestova::KestovaHelper
