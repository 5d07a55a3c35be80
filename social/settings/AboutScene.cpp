/*
 * Shows the about popup, wires its buttons and builds the diagnostic text for a support e-mail.
 * Open asks the scene manager for the popup and then calls OnStart, which finds the texts and
 * buttons by their path in the template. A path that is not found is skipped, so the rest of the
 * popup still works. The button listeners carry copies of what they need, since they run long
 * after OnStart has returned.
 */
#include "social/settings/AboutScene.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ConfigEnvironment.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalSettings.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformHelper.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "social/network/MySocialHelper.h"

namespace kestova {

namespace {

std::string Text(const char* key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

std::string PlatformName(SocialPlatform platform) {
    // Guest and any value outside these cases end at the return below.
    switch (platform) {
        case SocialPlatform::Facebook: return "Facebook";
        case SocialPlatform::Google: return "Google";
        case SocialPlatform::Twitter: return "Twitter";
        case SocialPlatform::Apple: return "Apple";
        case SocialPlatform::Wechat: return "Wechat";
        case SocialPlatform::Guest: break;
    }
    return "Guest";
}

// An empty address is ignored, so a link that is not configured does nothing when pressed.
void OpenAddress(const std::string& url) {
    if (!url.empty()) engine::Device::Instance().OpenURL(url);
}

}  // namespace

std::string AboutScene::FieldLine(const std::string& name, const std::string& value) {
    // "version" has 7 characters and gets 23 spaces; a value "1.2" gets 62 in front, so the line
    // is 30 + 2 + 65 characters and a newline. The size tests also keep the unsigned subtractions
    // from wrapping round on longer texts. Sizes are in bytes, so a name or value with non-ASCII
    // characters gets less padding than its look suggests.
    std::string line = name;
    if (line.size() < 30) line.append(30 - line.size(), ' ');
    line += "||";
    if (value.size() < 65) line.append(65 - value.size(), ' ');
    return line + value + "\n";
}

std::string AboutScene::EmailBody() {
    const engine::Device& device = engine::Device::Instance();
    // Parentheses matter here: with braces, 70 and '=' would be taken as two characters instead of
    // a count and a fill.
    std::string body(70, '=');
    body += "\n";
    body += FieldLine("version", ConfigEnvironment::Get().AppVersion());
    body += FieldLine("playerId", GameDataHelper::Get().GetPlayerId());
    body += FieldLine("country", PlatformHelper::GetCountry());
    body += FieldLine("socialPlatform", PlatformName(MySocialHelper::GetSocialPlatform()));
    body += FieldLine("socailId", MySocialHelper::GetSocailId());
    body += FieldLine("deviceName", device.deviceName());
    body += FieldLine("systemMemorySize", std::to_string(device.systemMemorySizeMb()));
    return body + std::string(70, '=');
}

AboutScene* AboutScene::Open(std::function<void()> action) {
    auto* scene = MySceneManager::GetDefault().Popup<AboutScene>(kTemplate, &SceneEffects::ScaleFadeInEffect,
                                                                 &SceneEffects::ScaleFadeOutEffect);
    // Popup can return null; then OnStart is not run, `action` is dropped and the caller gets
    // null.
    if (scene) scene->OnStart(std::move(action));
    return scene;
}

void AboutScene::Close() {
    // The two effects are passed in the opposite order to the one used in Open.
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
}

void AboutScene::OnStart(std::function<void()> action) {
    engine::Transform& root = transform();
    engine::ui::Text* message = nullptr;
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/message", message))
        message->SetText(Text("message_about") + "\n" +
                         LocalizationHelper::Format(Text("ui_setting_version"), {ConfigEnvironment::Get().AppVersion()}));
    const auto config = PlatformLocalConfig::GetPlatformOrDefault();
    // One variable serves all the lookups below, so no listener may capture it.
    engine::ui::Button* button = nullptr;
    // The address is copied into the listener when the popup opens, so a click does not depend on
    // `config` still being there.
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/Middle/facebook_btn", button))
        button->onClick().AddListener(*this, [url = config->FacebookHomeUrl] { OpenAddress(url); });
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/Middle/privacy_btn", button))
        button->onClick().AddListener(*this, [] { PlatformHelper::OpenPrivacy(); });
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/Middle/term_of_use_btn", button))
        button->onClick().AddListener(*this, [url = config->term_of_use_Url] { OpenAddress(url); });
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/Middle/email_btn", button))
        button->onClick().AddListener(*this, [] {
            // The body is built at the click, so the report holds the values of that moment and
            // not those from when the popup opened.
            PlatformHelper::SendEmail(PlatformHelper::EscapeUriData(kSubject), EmailBody());
        });
    engine::Handle<AboutScene> self(*this);
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/Close", button))
        button->onClick().AddListener(*this, [self, action] {
            // The handle is tested because the scene may be gone by now. `action` runs in either
            // case, after the close request.
            if (AboutScene* s = self.get()) s->Close();
            if (action) action();
        });
}

}  // namespace kestova

namespace kestova {

// Neither field is declared in AboutScene itself; both are inherited through SoundScene.
KESTOVA_DEFINE_COMPONENT(AboutScene, Field("UICanvas", &AboutScene::UICanvas),
                         Field("BackgroundCanvasUI", &AboutScene::BackgroundCanvasUI));

}  // namespace kestova
