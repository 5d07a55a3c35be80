/*
 * Downloads one bundle per routine in two steps: the gateway is asked for the file's address, then
 * the file itself is fetched from that address. Both requests go through the HTTP client that
 * Configure builds, and Awake must have run first because http() dereferences it unchecked. A
 * failed step writes its outcome into the task's Progress and Tag, waits, and starts over from the
 * address request, whose headers carry those two values to the gateway. The loop ends only after a
 * bundle has loaded and been reported.
 */
#include "framework/backend/AssetGateway.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundleFormat.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Folders.h"
#include "framework/FileHelper.h"
#include "framework/LocalSettings.h"
#include "framework/LocalizationHelper.h"
#include "framework/StringExtension.h"
#include "framework/backend/AnalyticsHelper.h"
#include "framework/backend/ApiHelper.h"

namespace kestova {

namespace {

// Prefers the transport's own error text; a reply that arrived with a bad status has none to show
// and gives, for instance, "HTTP 404".
std::string FailureText(const engine::WebRequest& request) {
    if (!request.error().empty()) return request.error();
    return "HTTP " + std::to_string(request.responseCode());
}

// The file address from the gateway's reply; empty when the gateway refuses (or the reply is not JSON).
std::string FileAddress(const std::string& reply, const char* member) {
    engine::JsonCheck check;
    auto json = engine::ParseBounded(engine::JsonKind::BackendReply, reply, &check);
    if (!check.ok()) engine::LogWarning("asset gateway reply refused: " + check.reason);
    // JSON of another shape, a missing member and a member that is not a string all end as the
    // empty address, which DownloadBundle handles as a refusal.
    if (!json.is_object()) return {};
    auto it = json.find(member);
    if (it == json.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

}  // namespace

void AssetGateway::Awake() {
    Configure({});
}

void AssetGateway::Configure(engine::HttpSettings settings) {
    // Running transfers are aborted and the old polling subscription is dropped before the client
    // it was attached to is destroyed by the assignment below.
    if (http_) http_->AbortAll();
    poll_ = {};
    http_ = std::make_unique<engine::HttpClient>(std::move(settings));
    poll_ = http_->AttachTo(world());
}

std::string AssetGateway::ProgressText(float progress) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range up to result.ptr.
    auto result = std::to_chars(buf, buf + sizeof(buf), progress);
    return std::string(buf, result.ptr);
}

engine::HttpHeaders AssetGateway::Headers(const std::string& pid, float progress, const std::string& tag) {
    const auto& device = engine::Device::Instance();
    return {
        {"___did", device.deviceUniqueIdentifier()},
        {"___pid", pid},
        {"___pf", device.platformName()},
        {"___cv", device.applicationVersion()},
        {"___sv", "1"},
        {"___aid", PlatformLocalConfig::GetPlatformOrDefault()->ApplicationName},
        {"___pp", ProgressText(progress)},
        {"___tag", tag.empty() ? std::string() : StringExtension::TOBase64(tag)},
    };
}

// The routine keeps the raw task pointer across every wait, so the task must outlive it.
engine::Routine AssetGateway::DownloadBundle(AssetBundleTask* task, AssetBundleTask::Report report) {
    const std::string path = task->TaskId;
    for (;;) {
        engine::LogWarning("连接服务器下载:" + path);
        engine::RequestOptions options;
        // Built anew on each pass, so the gateway sees how the previous attempt ended: after a
        // failed load the request carries progress 1 and the Base64 form of "decompress error".
        options.headers = Headers(AnalyticsHelper::GetDataHashCode(), task->Progress, task->Tag);
        const std::string gateway =
            ApiHelper::PathCombine({ApiHelper::Get().settings().DownloadServerPath, path});
        engine::WebRequest address = Get().http().Get(gateway, std::move(options));
        co_await address;
        if (!address.succeeded() || address.text().empty()) {
            engine::LogWarning("无法连接到下载服务器:" + path + ",错误信息：" + address.url() + " " +
                               FailureText(address));
            task->Progress = 0;
            task->Tag = "connect error";
            co_await task->GetWaitForSeconds();
            continue;
        }
        const std::string url = FileAddress(address.text(), "Url");
        if (url.empty()) {
            engine::LogWarning("你已经被服务器屏蔽下载: " + path);
            task->Progress = 0;
            task->Tag = "shield user";
            co_await task->GetWaitForSeconds();
            continue;
        }
        // This request goes to the address the gateway gave and carries none of the identifying
        // headers.
        engine::WebRequest file = Get().http().Get(url);
        co_await file;
        if (!file.succeeded()) {
            const std::string error = FailureText(file);
            engine::LogWarning("下载失败: " + error);
            // Keeps the point where the transfer broke off, so one that stopped at 0.35 is
            // reported as 0.35 with the next address request.
            task->Progress = file.downloadProgress();
            task->Tag = error;
            co_await task->GetWaitForSeconds();
            continue;
        }
        // Checked before anything is saved or loaded: a refused download leaves the device as it was.
        if (auto contents = engine::ReadBundle(file.bytes(), path)) {
            // An empty result accepts the hash; any other text is the reason, which is logged here
            // while the gateway is told only "verify error".
            const std::string refused = AssetBundleTask::Verify(path, contents->hash);
            if (!refused.empty()) {
                engine::LogError("Downloaded " + path + " refused: " + refused);
                task->Progress = 1;
                task->Tag = "verify error";
                co_await task->GetWaitForSeconds();
                continue;
            }
        }
        // The loaded copy is replaced only by bytes that load, so a bad download leaves the old one in use.
        engine::AssetBundle* bundle = engine::AssetBundles::Instance().LoadFromMemory(file.bytes(), path);
        if (!bundle) {
            engine::LogWarning("下载完成,但解压失败: " + path);
            task->Progress = 1;
            task->Tag = "decompress error";
            co_await task->GetWaitForSeconds();
            continue;
        }
        engine::LogWarning("下载成功: " + path);
        // Saving comes after loading and does not decide the outcome: a write error or a name
        // outside the data folder is logged, and the bundle in memory is still reported.
        if (auto destination = engine::Folders::Instance().InPersistentData(path)) {
            try {
                const auto& bytes = file.bytes();
                FileHelper::SaveBytes(
                    destination->string(),
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            } catch (const std::exception& error) {
                engine::LogError(path + ": downloaded bundle not saved: " + error.what());
            }
        } else {
            engine::LogError(path + ": the name leaves the data folder; the download is not saved");
        }
        report(bundle);
        LocalizationHelper::Clear();
        co_return;
    }
}

}  // namespace kestova
