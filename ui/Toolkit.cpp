/*
 * Runs the toolkit's start-up steps in a fixed order and holds the bundle result until the end, so
 * a failed load skips nothing.
 */
#include "ui/Toolkit.h"

#include "ui/BackgroundHelper.h"
#include "ui/CommonAssets.h"
#include "ui/UIEffectHelper.h"
#include "ui/UiCamera.h"

namespace kestova {

bool SetUpToolkit(engine::World& world, const std::filesystem::path& contentDir) {
    UiCamera::Ensure(world);
    bool loaded = CommonAssets::Load(contentDir);
    BackgroundHelper::Install();
    UIEffectHelper::Get(world, UIEffectHelper::kTopOrder);
    return loaded;
}

}  // namespace kestova
