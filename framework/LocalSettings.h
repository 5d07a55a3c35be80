// The framework's own settings assets: back-end and gateway addresses, and the per-platform pages and ids.
#pragma once

#include <string>

#include "framework/ScriptConfig.h"

namespace kestova {

// LocalConfig.asset. The defaults point at a back-end on this machine.
struct LocalConfig : ScriptConfig<LocalConfig> {
    // The six service addresses carry no trailing slash while DownloadServerPath ends in one, so
    // code that appends to them must allow for both forms.
    std::string SyncTimeServer = "https://127.0.0.1:8443/container/synctime";
    std::string GameConfigServer = "https://127.0.0.1:8443/container/gameconfig";
    std::string TeamServer = "https://127.0.0.1:8443/container/club";
    std::string MessageServer = "https://127.0.0.1:8443/container/message";
    std::string PlayerBaseServer = "https://127.0.0.1:8443/container/playerbase";
    std::string StorageServer = "https://127.0.0.1:8443/container/storage";
    std::string DownloadServerPath = "https://127.0.0.1:8443/";

    // Hands the visitor each asset key with a reference to its member, so one list can serve a
    // visitor that reads and one that writes. A new member stays invisible to visitors until it
    // has a line here. The key is a separate string, so renaming a member does not rename the key.
    template <class V>
    void Map(V& v) {
        v("SyncTimeServer", SyncTimeServer);
        v("GameConfigServer", GameConfigServer);
        v("TeamServer", TeamServer);
        v("MessageServer", MessageServer);
        v("PlayerBaseServer", PlayerBaseServer);
        v("StorageServer", StorageServer);
        v("DownloadServerPath", DownloadServerPath);
    }
};

// Android/PlatformLocalConfig.asset; everything empty until the asset sets it.
struct PlatformLocalConfig : ScriptConfig<PlatformLocalConfig> {
    std::string ApplicationName;
    std::string storeUrl;
    std::string storeRateUrl;
    std::string term_of_use_Url;
    std::string AdmobRewardVideoId;
    std::string AdmobBannerId;
    std::string AdmobInterstitialId;
    std::string FacebookAppId;
    std::string FacebookHomeUrl;
    std::string SupportEmail;

    // Same scheme as LocalConfig::Map. The keys keep the mixed spelling of the members, such as
    // storeUrl beside term_of_use_Url, and changing one changes the name a visitor is given.
    template <class V>
    void Map(V& v) {
        v("ApplicationName", ApplicationName);
        v("storeUrl", storeUrl);
        v("storeRateUrl", storeRateUrl);
        v("term_of_use_Url", term_of_use_Url);
        v("AdmobRewardVideoId", AdmobRewardVideoId);
        v("AdmobBannerId", AdmobBannerId);
        v("AdmobInterstitialId", AdmobInterstitialId);
        v("FacebookAppId", FacebookAppId);
        v("FacebookHomeUrl", FacebookHomeUrl);
        v("SupportEmail", SupportEmail);
    }
};

}  // namespace kestova
