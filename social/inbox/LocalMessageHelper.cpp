/*
 * Builds the inbox rows that come from the game itself and the count they add to the badge.
 * GetMessage decides at the moment of the call which rows apply and gives each button a callback.
 * A callback receives the clicked row as a plain component, casts it to InboxMessageUI and then
 * refills or dismisses it. Since videos and logins finish later, their callbacks hold handles and
 * test them before touching the row or this helper.
 */
#include "social/inbox/LocalMessageHelper.h"

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/DailyBonus.h"
#include "economy/KestovaVideoHelper.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LoaderHelper.h"
#include "framework/LocalSettings.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformHelper.h"
#include "framework/StringExtension.h"
#include "framework/backend/DeviceNotification.h"
#include "framework/backend/ServerHelper.h"
#include "social/inbox/InboxEvents.h"
#include "social/inbox/InboxMessageUI.h"
#include "social/inbox/ServerMessageHelper.h"
#include "social/network/FacebookMananger.h"
#include "social/network/MySocialHelper.h"

namespace kestova {

namespace {

std::string T(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

ButtonConfig Button(const char* prefab, std::string label, std::function<void(engine::Component*)> onClick,
                    bool badge = false) {
    ButtonConfig button;
    button.prefab = prefab;
    button.label = std::move(label);
    button.onClick = std::move(onClick);
    button.isExclamationMark = badge;
    return button;
}

InboxMessageData Row(const char* icon, const char* title, const char* message) {
    InboxMessageData row;
    row.icon = icon;
    row.title = T(title);
    row.message = T(message);
    return row;
}

void Report(const std::string& event) {
    KestovaVideoHelper::UploadAnalytics(event);
}

// Falls back to a default-built config, so callers can use the result without a null check.
std::shared_ptr<const NormalConfig> Normal() {
    auto config = ScriptConfig<NormalConfig>::GetDefault();
    return config ? config : std::make_shared<NormalConfig>();
}

// Groups the digits in threes from the right: for 1234567 the commas go in at 4 and then 1, giving
// "1,234,567". The sign is added at the end, as counting it as a digit would turn -123456 into
// "-,123,456".
std::string WithSeparators(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(std::size_t(i), ",");
    return (n < 0 ? "-" : "") + digits;
}

// Trailing line ends and spaces are cut because the version parser accepts nothing but numbers and
// dots. A missing asset gives an empty text.
std::string NewestVersion() {
    auto asset = LoaderHelper::Get().GetAsset<engine::TextAsset>(LocalMessageHelper::kVersionAsset);
    if (!asset) return {};
    std::string text = asset->text();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

// An unreadable version on either side gives no order and therefore counts as not newer, so no
// update button is offered.
bool LocalMessageHelper::HasNewerVersion(const std::string& newest, const std::string& running) {
    const auto order = CompareDottedVersions(newest, running);
    return order && *order > 0;
}

// Both GetMessage and GetNumber ask this, which keeps the offered row and the badge in step. It is
// true only when connected, when both level limits are reached, and when the bonus has not been
// doubled yet.
bool LocalMessageHelper::ShowsDailyWatchRow() const {
    if (KestovaVideoHelper::IsDailyBonusReward()) return false;
    if (!ServerHelper::Get().IsConnect()) return false;
    const int level = KestovaHelper2::GetLastPlayLevel();
    if (level < Normal()->DailyBonusLevel) return false;
    if (KestovaHelper3::RowdayRewardDays() != 0) return false;
    const VideoConfig video = PlatformVideoConfig::GetVideoConfig();
    return video.daily_bonus_video && level >= video.daily_bonus_video_level;
}

// Returns the name without ".png" because the row widget appends it. With no icon set, a first
// booster named "x" gives "icon_x.png", which is cut to "icon_x".
std::string LocalMessageHelper::DailyIcon() const {
    const BoosterPackageConfig package = KestovaHelper3::NextDailyBonusBooster();
    std::string icon = package.icon;
    if (icon.empty() && !package.boosters.empty()) icon = "icon_" + package.boosters.front().booster + ".png";
    if (icon.size() > 4 && icon.compare(icon.size() - 4, 4, ".png") == 0) icon.resize(icon.size() - 4);
    return icon;
}

// Offers the video and carries the step that follows it: when it was watched to the end, the same
// row is refilled as the doubled reward.
InboxMessageData LocalMessageHelper::GetDailyWatchVideoReward() {
    InboxMessageData row = Row("", "inbox_reward_daily_video_title", "inbox_reward_daily_video_message");
    row.icon = DailyIcon();
    row.icon_title = "x1";
    engine::Handle<LocalMessageHelper> self(this);
    row.buttons.emplace().push_back(Button("inbox_watch_btn", "<img> " + T("btn_watch"), [self](engine::Component* c) {
        engine::Handle<InboxMessageUI> widget(dynamic_cast<InboxMessageUI*>(c));
        KestovaVideoHelper::ShowDailyBonusVideo([self, widget](bool watched) {
            if (!watched || !self) return;
            // The open inbox does not listen to this helper's onChanged, so the row is refilled
            // directly. The event that follows updates the badge, and is sent even if the row is
            // gone.
            if (widget) widget->OnStart(self->GetDailyDoubleReward());
            self->onChanged.Invoke();
        });
    }, true));
    return row;
}

InboxMessageData LocalMessageHelper::GetDailyDoubleReward() {
    InboxMessageData row = Row("", "inbox_reward_daily_video_title", "inbox_reward_daily_video_message_watched");
    row.icon = DailyIcon();
    row.icon_title = "x2";
    return row;
}

// Builds the rows in display order: reward video, daily bonus, notification hint, social page,
// sign-in, version. The social page and version rows are there on every call; the others depend on
// the current state.
std::vector<InboxMessageData> LocalMessageHelper::GetMessage() {
    std::vector<InboxMessageData> rows;
    engine::Handle<LocalMessageHelper> self(this);
    if (KestovaVideoHelper::IsInboxVideoAvailable()) {
        // Sent on each call that finds a video available, so calling this method for anything but
        // display would count as a showing.
        Report("inbox_video_btn_showing");
        InboxMessageData row = Row("store_cash_icon", "inbox_watch_ad_title", "inbox_watch_ad_message");
        row.icon_title = "x" + WithSeparators(Normal()->VideoRewardConfig.number);
        row.buttons.emplace().push_back(Button("inbox_watch_btn", "<img> " + T("btn_watch"), [self](engine::Component*) {
            Report("inbox_video_btn_onclick");
            KestovaVideoHelper::ShowInboxVideoAd([self](bool watched) {
                if (!watched) return;
                Report("inbox_video_btn_watch");
                // Granted whether or not the inbox is still open; only the row update needs it.
                InboxEvents::close.Invoke();
                BoosterHelper::ShowBoosters(Normal()->VideoRewardConfig, {});
                // Saved right after the grant, so the boosters are stored before the listeners
                // run.
                GameDataHelper::Get().Save();
                if (self) self->onChanged.Invoke();
            });
        }, true));
        rows.push_back(std::move(row));
    }
    // Tested first, because a bonus already doubled shows the result instead of the offer. The two
    // rows exclude each other.
    if (KestovaVideoHelper::IsDailyBonusReward())
        rows.push_back(GetDailyDoubleReward());
    else if (ShowsDailyWatchRow())
        rows.push_back(GetDailyWatchVideoReward());

    if (!DeviceNotification::IsNotificationsEnabled()) {
        InboxMessageData row = Row("inbox_notification_icon", "inbox_notification_title", "inbox_notification_message");
        row.buttons.emplace().push_back(Button("inbox_green_btn", T("btn_open"), [](engine::Component* c) {
            DeviceNotification::RegisterForNotifications();
            // The hint leaves on the click itself, without waiting for the player's answer. If
            // notifications are still off, the next GetMessage builds it again.
            if (auto* widget = dynamic_cast<InboxMessageUI*>(c)) widget->DestoryUI();
        }));
        rows.push_back(std::move(row));
    }

    {
        InboxMessageData row = Row("inbox_facebook_home_icon", "inbox_facebook_home_title", "inbox_facebook_home_message");
        row.buttons.emplace().push_back(Button("inbox_green_btn", T("btn_view"), [](engine::Component*) {
            const auto config = PlatformLocalConfig::GetPlatformOrDefault();
            if (config && !config->FacebookHomeUrl.empty()) engine::Device::Instance().OpenURL(config->FacebookHomeUrl);
        }));
        rows.push_back(std::move(row));
    }

    const auto platforms = MySocialHelper::GetSocialPlatforms();
    // Offered only where Facebook is among the platforms and nobody is signed in.
    if (!MySocialHelper::IsLogin() &&
        std::find(platforms.begin(), platforms.end(), SocialPlatform::Facebook) != platforms.end()) {
        InboxMessageData row = Row("inbox_facebook_login_icon", "inbox_facebook_login_title", "inbox_facebook_login_message");
        row.buttons.emplace().push_back(Button("inbox_green_btn", T("btn_login"), [](engine::Component* c) {
            engine::Handle<InboxMessageUI> widget(dynamic_cast<InboxMessageUI*>(c));
            MySocialHelper::Login(SocialPlatform::Facebook, [widget] {
                // The callback carries no result, so the login state is asked again; after a
                // cancelled login the row stays.
                if (widget && FacebookMananger::Get().IsLogin()) widget->DestoryUI();
            });
        }));
        rows.push_back(std::move(row));
    }

    const std::string newest = NewestVersion();
    const bool newer = !newest.empty() && HasNewerVersion(newest, engine::Device::Instance().applicationVersion());
    // Comparing the text with itself gives no order only when it cannot be read as a version,
    // which makes this a format check.
    if (!newest.empty() && !newer && !CompareDottedVersions(newest, newest))
        engine::LogWarning("inbox: \"new_version.txt\" holds no version");
    InboxMessageData version = Row("inbox_update_version", "title_check_version",
                                   newer ? "message_has_new_version" : "message_no_new_version");
    if (newer)
        version.buttons.emplace().push_back(
            Button("inbox_green_btn", T("btn_update"), [](engine::Component*) { PlatformHelper::OnMarketJoin(); }));
    rows.push_back(std::move(version));
    return rows;
}

// Counts just the two video offers. The standing rows are left out, as they would keep the badge
// lit for good.
int LocalMessageHelper::GetNumber() const {
    return (ShowsDailyWatchRow() ? 1 : 0) + (KestovaVideoHelper::IsInboxVideoAvailable() ? 1 : 0);
}

}  // namespace kestova
