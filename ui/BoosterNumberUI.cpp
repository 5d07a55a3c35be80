/*
 * Shows a booster grant as an icon with an amount or a length of free time. Two shared functions
 * choose the icon name and fill the number, and a positive minute count marks a grant as timed.
 * One component shows whatever grant it receives, with a title and a fallback icon; the other
 * reacts just to grants of its own booster.
 */
#include "ui/BoosterNumberUI.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/TransformExtension.h"
#include "ui/NumberUI.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

// Below an hour "numbers_minute" with the minutes, else "numbers_hours" with the whole hours.
std::string MinutesText(int64_t minutes) {
    const auto table = LocalizationHelper::Get("NormalRegions");
    // 59 stays in minutes and 60 becomes 1 hour; 90 also reads 1 hour, since the division drops
    // the rest.
    if (minutes < 60) return LocalizationHelper::Format(table->GetString("numbers_minute"), {std::to_string(minutes)});
    return LocalizationHelper::Format(table->GetString("numbers_hours"), {std::to_string(minutes / 60)});
}

void SetIcon(engine::Transform& root, const std::string& name) {
    engine::ui::Image* icon = nullptr;
    if (!TransformExtension::FindType(root, "icon", icon)) return;
    icon->SetSprite(FindUiSprite(name));
}

}  // namespace

// For booster_color with 30 minutes this gives icon_booster_color_free.png. With fallback set, a
// missing free sprite leads back to the plain name; without it the free name is returned
// unchecked.
std::string GrantIconName(const BoosterConfig& config, bool fallback) {
    const std::string plain = "icon_" + config.booster + ".png";
    if (config.minute <= 0) return plain;
    const std::string free = "icon_" + config.booster + "_free.png";
    return fallback && !FindUiSprite(free) ? plain : free;
}

void ShowGrantNumber(engine::Transform& root, const BoosterConfig& config) {
    NumberUI* number = nullptr;
    if (!TransformExtension::FindType(root, "number", number)) return;
    // A grant with both values applies both, the time last. With neither above zero the child
    // keeps what it showed before.
    if (config.number > 0) number->UpdateNumber(config.number);
    if (config.minute > 0) number->UpdateLabel(MinutesText(config.minute));
}

void BoosterNumberUI::ReceiveMessage(const std::any& content) {
    // The pointer form of any_cast gives null for another type, so unrelated messages are ignored
    // without an exception.
    if (const auto* config = std::any_cast<BoosterConfig>(&content)) ReceiveMessage(*config);
}

void BoosterNumberUI::ReceiveMessage(const BoosterConfig& config) {
    ShowGrantNumber(transform(), config);
    SetIcon(transform(), GrantIconName(config, true));
    engine::ui::Text* title = nullptr;
    if (TransformExtension::FindType(transform(), "title", title)) {
        // A timed grant of booster_color looks up booster_color_free_title, a counted one
        // booster_color_title.
        const std::string key = config.booster + (config.minute > 0 ? "_free_title" : "_title");
        title->SetText(LocalizationHelper::Get("NormalRegions")->GetString(key, ""));
    }
}

void BangdingBoosterNumberUI::ReceiveMessage(const BoosterConfig& config) {
    // Several of these can receive the same message; those bound to another booster stay
    // unchanged.
    if (config.booster != booster) return;
    ShowGrantNumber(transform(), config);
    SetIcon(transform(), GrantIconName(config, false));
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(BoosterNumberUI);
KESTOVA_DEFINE_COMPONENT(BangdingBoosterNumberUI, Field("booster", &BangdingBoosterNumberUI::booster),
                         Field("number", &BangdingBoosterNumberUI::number),
                         Field("minute", &BangdingBoosterNumberUI::minute));
KESTOVA_DEFINE_COMPONENT(PivotBoosterUI, Field("boosters", &PivotBoosterUI::boosters));

}  // namespace kestova
