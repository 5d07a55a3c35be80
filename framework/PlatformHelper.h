// Platform operations: the per-platform folder, store and web pages, support mail, quitting, language,
// country.
#pragma once

#include <functional>
#include <string>

namespace kestova {

// The page and support addresses of the per-platform local settings.
struct PlatformPages {
    std::string storeRateUrl;
    std::string storeUrl;
    std::string term_of_use_Url;
    std::string SupportEmail;
};

// What PlatformHelper asks of the device; the platform layer installs it.
struct PlatformServices {
    std::function<void(const std::string& url)> openUrl;
    std::function<std::string()> platformName;  // "Android", "IPhonePlayer", ...
    std::function<std::string()> deviceModel;
    std::function<void()> quit;
    std::function<void()> moveTaskToBack;
    // The default locale's language name in US English ("English", "German").
    std::function<std::string()> localeDisplayLanguage;
    // The platform's own idea of the system language.
    std::function<std::string()> systemLanguage;
    std::function<bool(const std::string&)> isSystemLanguageName;
    // The currency code of the first configured product, empty when the store gives none.
    std::function<std::string()> firstProductCurrencyCode;
    std::function<void()> openApplicationSettings;
};

class PlatformHelper {
public:
    static void SetPages(PlatformPages pages);
    static void SetServices(PlatformServices services);

    static std::string GetRootPath() { return "Android"; }
    static bool DeviceModelIphoneX();
    static void OnRateUs();
    static void OnMarketJoin();
    static void OpenPrivacy();
    static void SendEmail(const std::string& subject, const std::string& body);
    static void OpenSetting();
    // On Android the game goes to the background instead of ending.
    static void OnApplicationQuit();
    static std::string GetLanguage();
    static std::string GetCountry();

    // Percent-escapes everything but unreserved characters (spaces become %20).
    static std::string EscapeUriData(const std::string& text);
};

}  // namespace kestova
