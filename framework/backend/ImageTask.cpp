/*
 * Delivers the picture at a web address, which is also the task's TaskId, from the device's cache
 * or else from the network. RunTask starts a single routine that looks for the cached file first,
 * downloads when there is none, and waits and tries again after a failed request. A downloaded
 * picture is handed out before it is cached.
 */
#include "framework/backend/ImageTask.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "framework/FileHelper.h"
#include "framework/StringExtension.h"
#include "framework/backend/AssetGateway.h"
#include "framework/backend/ImageSprites.h"

namespace kestova {

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Failures throw, so the caller can tell an unreadable file from an empty one, which returns
    // zero bytes.
    if (!in) throw std::runtime_error("cannot open " + file.string());
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + file.string());
    return bytes;
}

}  // namespace

std::string ImageTask::CacheFileName(const std::string& path) {
    return "Caches/Images/Image_" + StringExtension::TOBase64(path) + ".png";
}

ImageTask& ImageTask::Create(engine::World& world, const std::string& path, const std::string& group) {
    for (auto* task : world.FindAll<ImageTask>())
        if (task->TaskId == path) return *task;
    auto& object = world.CreateObject("Content: " + path, &FindGroup(world, group).transform());
    auto& task = object.AddComponent<ImageTask>();
    task.TaskId = path;
    return task;
}

void ImageTask::RunTask() {
    // A second call while the task runs or after it has left Ready does nothing, so callers
    // sharing a task from Create cannot start two downloads.
    if (State != TaskState::Ready) return;
    State = TaskState::Running;
    StartRoutine(ReadOrDownloadFromAzure());
}

engine::Routine ImageTask::ReadOrDownloadFromAzure() {
    for (;;) {
        auto cache = engine::Folders::Instance().InPersistentData(CacheFileName(TaskId));
        if (cache) engine::LogInfo("image cache: " + cache->string());
        if (cache && std::filesystem::exists(*cache)) {
            // Also makes each retry after an unreadable file give up a frame instead of spinning
            // within one.
            co_await engine::EndOfFrame{};
            std::vector<uint8_t> bytes;
            bool read = true;
            try {
                bytes = ReadFile(*cache);
            } catch (const std::exception& error) {
                engine::LogError(std::string("image cache unreadable, downloading again: ") + error.what());
                read = false;
            }
            if (read) {
                Invoke(ImageSprites::FromBytes(bytes, TaskId));
                co_return;
            }
            // Without the removal the next pass would find the same file again and never reach the
            // download. The error_code form keeps a failed removal from throwing out of the
            // routine.
            std::error_code ignored;
            std::filesystem::remove_all(*cache, ignored);
            continue;
        }
        engine::WebRequest request = AssetGateway::Get().http().Get(TaskId);
        co_await request;
        if (!request.succeeded()) {
            co_await GetWaitForSeconds();
            continue;
        }
        auto sprite = ImageSprites::FromBytes(request.bytes(), TaskId);
        Invoke(sprite);
        if (!cache) {
            engine::LogError("image cache name leaves the data folder: " + TaskId);
            co_return;
        }
        try {
            // The decoded texture is encoded again rather than storing the received bytes, so the
            // file is a PNG whatever format the address served. A failure here costs only the
            // cached copy, since the sprite is already delivered.
            const auto png = ImageSprites::EncodePng(*sprite);
            FileHelper::SaveBytes(cache->string(),
                                  std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        } catch (const std::exception& error) {
            engine::LogError(std::string("image cache not saved: ") + error.what());
        }
        co_return;
    }
}

}  // namespace kestova
