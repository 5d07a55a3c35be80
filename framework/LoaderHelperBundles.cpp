// Loading bundles through their tasks: apart from the lookups, so code that only finds assets does not
// bring in the archive reader.
#include "framework/LoaderHelper.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/AssetBundleTask.h"
#include "framework/PlatformHelper.h"

namespace kestova {

void LoaderHelper::LoadBundles(engine::World& world, const std::vector<std::string>& bundleNames,
                               std::function<void()> callback) {
    // One listener serves the whole call, so the callback runs once however many tasks report.
    auto pending = std::make_shared<std::function<void()>>(std::move(callback));
    auto listener = [&world, bundleNames, pending](BaseTask& task, engine::AssetBundle* const& bundle) {
        if (bundle) world.Destroy(task.gameObject());
        for (const auto& name : bundleNames)
            if (!IsBundleLoaded(name)) return;
        if (*pending) {
            auto run = std::move(*pending);
            *pending = nullptr;
            run();
        }
    };
    for (const auto& name : bundleNames) {
        auto& task = AssetBundleTask::Create(world, PlatformHelper::GetRootPath() + "/" + name,
                                             DownloadStyle::ReadOrDownload);
        task.AddListener(listener);
    }
}

}  // namespace kestova
