// Fetches a picture from a web address once, keeps a PNG copy on the device and delivers it as a sprite.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "framework/NormalTask.h"

namespace engine {
class World;
struct Sprite;
}  // namespace engine

namespace kestova {

class ImageTask : public NormalTask<std::shared_ptr<engine::Sprite>> {
public:
    // The live task for that address in any group and state, else a new one under `group`.
    static ImageTask& Create(engine::World& world, const std::string& path, const std::string& group);
    // "Caches/Images/Image_" + Base64 of the address + ".png", relative to the persistent data folder.
    static std::string CacheFileName(const std::string& path);

    void RunTask() override;

private:
    engine::Routine ReadOrDownloadFromAzure();
};

}  // namespace kestova
