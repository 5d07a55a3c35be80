// Downloads from the asset gateway: ask it for a file's current address, fetch the file, retry without end.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/platform/HttpClient.h"
#include "framework/AssetBundleTask.h"
#include "framework/SingletonBehaviour.h"

namespace kestova {

class AssetGateway : public SingletonBehaviour<AssetGateway> {
public:
    // The request headers of an address request; `pid` is the per-install identifier or empty.
    static engine::HttpHeaders Headers(const std::string& pid, float progress, const std::string& tag);
    // 0, 1, 0.35: the shortest decimal form.
    static std::string ProgressText(float progress);

    // The download routine of a bundle task: it ends only once a downloaded file loads as a bundle, which
    // then replaces the loaded copy and the file on the device, and is reported.
    static engine::Routine DownloadBundle(AssetBundleTask* task, AssetBundleTask::Report report);

    engine::HttpClient& http() { return *http_; }
    void Configure(engine::HttpSettings settings);

protected:
    void Awake() override;

private:
    std::unique_ptr<engine::HttpClient> http_;
    engine::Subscription poll_;
};

}  // namespace kestova
