/*
 * Routes platform requests through one shared state, which holds the page addresses and a set of
 * optional callbacks. Page opening, the platform name, the device model and quitting fall back to
 * the engine's device when their callback is empty. The language and country lookups fall back to
 * text, and the settings and background requests do nothing. SetPages and SetServices have to run
 * first for the installed values to be used.
 */
#include "framework/PlatformHelper.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/SingletonClass.h"

namespace kestova {

namespace {
struct PlatformState {
    PlatformPages pages;
    PlatformServices services;
};
// Hands out a reference, so what the setters write is what later calls read.
PlatformState& State() {
    return SingletonClass<PlatformState>::Get();
}

// Without installed services the engine's device answers.
void Open(const std::string& url) {
    auto& open = State().services.openUrl;
    if (open)
        open(url);
    else
        engine::Device::Instance().OpenURL(url);
}

std::string PlatformName() {
    auto& fn = State().services.platformName;
    return fn ? fn() : engine::Device::Instance().platformName();
}

// Calling an empty std::function throws, so an uninstalled callback yields "" instead.
std::string Call(const std::function<std::string()>& fn) {
    return fn ? fn() : std::string();
}
}  // namespace

void PlatformHelper::SetPages(PlatformPages pages) {
    State().pages = std::move(pages);
}
// Replaces the whole set: a callback left empty in `services` returns to its fallback and does not
// keep the earlier one.
void PlatformHelper::SetServices(PlatformServices services) {
    State().services = std::move(services);
}

bool PlatformHelper::DeviceModelIphoneX() {
    const auto& s = State().services;
    // Checked first, so the model is not queried on other platforms.
    if (PlatformName() != "IPhonePlayer") return false;
    const std::string model = s.deviceModel ? s.deviceModel() : engine::Device::Instance().deviceModel();
    return model == "iPhone10,3" || model == "iPhone10,6";
}

void PlatformHelper::OnRateUs() {
    Open(State().pages.storeRateUrl);
}
void PlatformHelper::OnMarketJoin() {
    Open(State().pages.storeUrl);
}
void PlatformHelper::OpenPrivacy() {
    Open(State().pages.term_of_use_Url);
}

std::string PlatformHelper::EscapeUriData(const std::string& text) {
    std::string out;
    // Works on bytes, so each byte of a UTF-8 character gets its own escape: C3 A9 becomes %C3%A9.
    // The unsigned type keeps bytes above 7F from being sign-extended in the hex output.
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // A percent sign, two hex digits and the terminator.
            char buf[4];
            std::snprintf(buf, sizeof(buf), "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

void PlatformHelper::SendEmail(const std::string& subject, const std::string& body) {
    // Escaping keeps text from splitting the address: "a&b" goes in as "a%26b".
    Open("mailto:" + State().pages.SupportEmail + "?subject=" + EscapeUriData(subject) +
         "&body=" + EscapeUriData(body));
}

void PlatformHelper::OpenSetting() {
    if (auto& fn = State().services.openApplicationSettings) fn();
}

void PlatformHelper::OnApplicationQuit() {
    const auto& s = State().services;
    if (PlatformName() == "Android") {
        if (s.moveTaskToBack) s.moveTaskToBack();
    } else if (s.quit) {
        s.quit();
    } else {
        engine::Device::Instance().Quit();
    }
}

std::string PlatformHelper::GetLanguage() {
    const auto& s = State().services;
    const std::string name = Call(s.localeDisplayLanguage);
    // Without a checker, a non-empty name is accepted as it is; a rejected name leads to the
    // platform's own answer.
    if (!name.empty() && (!s.isSystemLanguageName || s.isSystemLanguageName(name))) return name;
    return Call(s.systemLanguage);
}

std::string PlatformHelper::GetCountry() {
    const std::string code = Call(State().services.firstProductCurrencyCode);
    // The result is the currency code itself, such as "USD".
    return code.empty() ? "Unknow" : code;
}

}  // namespace kestova
