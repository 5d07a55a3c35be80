// Gets one bundle file into memory: already loaded, downloaded earlier, or shipped with the game.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Routine.h"
#include "framework/NormalTask.h"

namespace engine {
class World;
}

namespace kestova {

enum class DownloadStyle { ReadOrDownload = 0, Read = 1, Download = 2, ReadAndDownload = 3 };

std::string_view DownloadStyleName(DownloadStyle style);

class AssetBundleTask : public NormalTask<engine::AssetBundle*> {
public:
    using Report = std::function<void(engine::AssetBundle*)>;

    DownloadStyle style = DownloadStyle::ReadOrDownload;
    float Progress = 0;
    std::string Tag;

    // The live task for that path and style, or a new one under the style's group; a completed task
    // whose bundle was unloaded since is replaced.
    static AssetBundleTask& Create(engine::World& world, const std::string& path, DownloadStyle style);

    void RunTask() override;

    using Downloader = std::function<engine::Routine(AssetBundleTask* task, Report report)>;
    // The download routine every task runs; the back-end client installs the asset gateway's. None: a
    // bundle found nowhere is logged and stays unreported.
    static void SetDownloader(Downloader downloader);

    // Says whether a downloaded bundle may be used, before it is saved or loaded: "" accepts it, any other
    // text is the reason it is refused. None installed: every download is accepted.
    using Verifier = std::function<std::string(const std::string& path, const std::string& hash)>;
    static void SetVerifier(Verifier verifier);
    static std::string Verify(const std::string& path, const std::string& hash);

    engine::Routine ReadFromLocal(Report report);
    engine::Routine DownloadFromAzure(Report report);
};

}  // namespace kestova
