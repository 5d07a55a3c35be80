// The game executable: a window with the scene, or a headless run of a fixed number of frames.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/BackendOption.h"
#include "app/BoardScene.h"
#include "app/RoomWindow.h"
#include "app/StandInScreens.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"

namespace {

int RunHeadless(const kestova::app::AppOptions& o) {
    engine::World world(engine::WorldOptions{o.seed, nullptr});
    kestova::app::PointAtBackend(o);
    world.RaiseStart();
    engine::RunFrames(world, o.frames);
    world.RaiseQuit();
    engine::LogInfo("headless run finished after " + std::to_string(world.time().frameCount) + " frames");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = kestova::app::ParseAppOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "%s\n%s\n", parsed.error.c_str(), kestova::app::AppUsage());
        return 2;
    }
    engine::SetLogMainThread();
    auto o = *parsed.options;
    // Without --seed every run plays differently.
    if (!o.seedGiven) o.seed = (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    engine::LogInfo("seed " + std::to_string(o.seed));
    if (!o.dataDir.empty()) engine::Folders::Instance().SetPersistentDataPath(o.dataDir);
    if (o.headless) return RunHeadless(o);
    if (o.level > 0) return kestova::app::RunBoardScene(o);
    if (!o.room.empty()) return kestova::app::RunRoomWindow(o);
    // Until the game's own screens arrive the window shows stand-in screens on the screen stacks.
    if (!o.screenshotPath.empty())
        return kestova::app::WriteStandInScreenshot(o.seed, o.frames, o.screenshotPath);
    return kestova::app::RunStandInWindow(o.seed, o.frames, o.backend);
}
