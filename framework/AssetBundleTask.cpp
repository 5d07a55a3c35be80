/*
 * Finds or creates one task per path and style, then resolves the bundle when the task's group
 * lets it run. RunTask picks the source from the style and passes a callback to ReadFromLocal or
 * DownloadFromAzure, which deliver the bundle through it. A local read tries bundles in memory
 * first, then the persistent folder, then the shipped files. The downloader and verifier sit in
 * one shared slot, so they must be installed before the tasks that need them run.
 */
#include "framework/AssetBundleTask.h"

#include "framework/SingletonClass.h"

#include "engine/assets/AssetBundles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "framework/FileHelper.h"
#include "framework/LoaderHelper.h"
#include "framework/StreamAssetHelper.h"

namespace kestova {

namespace {

// Returns null when no loaded bundle's name refers to the same file as the path.
engine::AssetBundle* LoadedBundle(const std::string& path) {
    for (auto* bundle : engine::AssetBundles::Instance().GetAllLoadedAssetBundles())
        if (FileHelper::IsSameFile(bundle->name(), path)) return bundle;
    return nullptr;
}

}  // namespace

std::string_view DownloadStyleName(DownloadStyle style) {
    switch (style) {
        case DownloadStyle::ReadOrDownload:
            return "ReadOrDownload";
        case DownloadStyle::Read:
            return "Read";
        case DownloadStyle::Download:
            return "Download";
        case DownloadStyle::ReadAndDownload:
            return "ReadAndDownload";
    }
    // Reached only for a value outside the enumerators, such as a bad cast from an integer.
    return "ReadOrDownload";
}

AssetBundleTask& AssetBundleTask::Create(engine::World& world, const std::string& path, DownloadStyle style) {
    for (auto* task : world.FindAll<AssetBundleTask>()) {
        if (task->TaskId != path || task->style != style) continue;
        // Only a completed task can be stale: one that is Ready or Running has no bundle in memory
        // yet and must be shared, not replaced.
        if (task->State == TaskState::Completed && !LoadedBundle(task->TaskId)) {
            world.Destroy(task->gameObject());
            break;
        }
        return *task;
    }
    auto& group = FindGroup(world, "AssetBundle:" + std::string(DownloadStyleName(style)));
    auto& object = world.CreateObject("Asset Bundle: " + path, &group.transform());
    auto& task = object.AddComponent<AssetBundleTask>();
    task.style = style;
    task.TaskId = path;
    return task;
}

void AssetBundleTask::RunTask() {
    if (State != TaskState::Ready) return;
    State = TaskState::Running;
    // The routines can report after this component is gone, so the callbacks hold a handle and do
    // nothing once it is empty.
    auto self = engine::MakeHandle(this);
    auto invoke = [self](engine::AssetBundle* bundle) {
        if (auto* task = self.get()) task->Invoke(bundle);
    };
    switch (style) {
        case DownloadStyle::Read:
            StartRoutine(ReadFromLocal(invoke));
            break;
        case DownloadStyle::Download:
            StartRoutine(DownloadFromAzure(invoke));
            break;
        case DownloadStyle::ReadOrDownload:
            // A null local result is not passed on here; it starts the download, which then gets
            // the same final callback.
            StartRoutine(ReadFromLocal([self, invoke](engine::AssetBundle* bundle) {
                auto* task = self.get();
                if (!task) return;
                if (bundle)
                    task->Invoke(bundle);
                else
                    task->StartRoutine(task->DownloadFromAzure(invoke));
            }));
            break;
        case DownloadStyle::ReadAndDownload:
            StartRoutine(ReadFromLocal([self, invoke](engine::AssetBundle* bundle) {
                auto* task = self.get();
                if (!task) return;
                // The local bundle is announced through Changed alone, and the download that
                // follows makes the final Invoke. With no local bundle, only the download reports.
                if (bundle) task->Changed.Invoke(*task, bundle);
                task->StartRoutine(task->DownloadFromAzure(invoke));
            }));
            break;
    }
}

engine::Routine AssetBundleTask::ReadFromLocal(Report report) {
    if (auto* loaded = LoadedBundle(TaskId)) {
        report(loaded);
        co_await engine::EndOfFrame{};
        co_return;
    }
    auto& folders = engine::Folders::Instance();
    const bool shipped = StreamAssetHelper::Get().IsAtStreamAsset(TaskId);
    if (auto persistent = folders.InPersistentData(TaskId);
        persistent && std::filesystem::exists(*persistent)) {
        auto request = engine::AssetBundles::Instance().LoadFromFileAsync(*persistent);
        co_await request;
        engine::AssetBundle* bundle = request.bundle();
        // A download is used only while the manifest vouches for it; else the shipped copy is.
        const std::string refused = bundle ? Verify(TaskId, bundle->hash()) : std::string();
        // An accepted bundle is reported. A failed load with no shipped copy reports null at once.
        // A failed load with a shipped copy, or a refused bundle, falls through to the shipped
        // file below.
        if (refused.empty() && (bundle || !shipped)) {
            report(bundle);
            co_return;
        }
        if (bundle) {
            engine::LogError("The downloaded " + persistent->string() + " is not used: " + refused +
                             (shipped ? "; the shipped copy is" : ""));
            // Dropped from memory so that a later read does not match it in LoadedBundle, whose
            // result is reported without a call to Verify.
            engine::AssetBundles::Instance().Unload(bundle, true);
        }
    }
    std::optional<std::filesystem::path> file;
    if (shipped) file = folders.InShippedBundles(TaskId);
    if (!file) {
        report(nullptr);
        co_return;
    }
    auto request = engine::AssetBundles::Instance().LoadFromFileAsync(*file);
    co_await request;
    report(request.bundle());
}

namespace {

struct DownloaderSlot : SingletonClass<DownloaderSlot> {
    AssetBundleTask::Downloader downloader;
    AssetBundleTask::Verifier verifier;
};

// Takes the path by value because a coroutine's body can run after the caller's string has gone.
engine::Routine NoDownload(std::string path) {
    engine::LogError("No download service for " + path + "; the bundle is not on the device");
    co_return;
}

}  // namespace

void AssetBundleTask::SetDownloader(Downloader downloader) { DownloaderSlot::Get().downloader = std::move(downloader); }

void AssetBundleTask::SetVerifier(Verifier verifier) { DownloaderSlot::Get().verifier = std::move(verifier); }

std::string AssetBundleTask::Verify(const std::string& path, const std::string& hash) {
    auto& verifier = DownloaderSlot::Get().verifier;
    return verifier ? verifier(path, hash) : std::string();
}

engine::Routine AssetBundleTask::DownloadFromAzure(Report report) {
    // This function is not a coroutine itself: it hands back the installed downloader's routine
    // for the caller to start.
    if (auto& downloader = DownloaderSlot::Get().downloader) return downloader(this, std::move(report));
    return NoDownload(TaskId);
}

}  // namespace kestova
