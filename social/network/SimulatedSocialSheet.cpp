/*
 * Builds a modal sheet from a template, fills it with up to six people and turns the player's taps
 * into a single answer. A list of ids means a choice and nullopt means a cancel; whichever way the
 * sheet ends, the stored callback is emptied before it is called, so it cannot be called twice.
 * The panel class at the end adapts this to the simulated network's two questions, signing in with
 * one pick and sending a request with many. If no sheet can be made, the panel itself answers with
 * a cancel.
 */
#include "social/network/SimulatedSocialSheet.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/EscapeInputHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/PrefabSource.h"
#include "framework/TransformExtension.h"

namespace kestova {

namespace {

constexpr float kRowStep = 110.0f;

// Takes the first letter of the first two words that begin with an ASCII character: "anna bell
// cole" gives "AB". A word that begins with a multi-byte UTF-8 character adds nothing, as one byte
// of it would not be valid text. An empty name gives an empty string.
std::string Initials(const std::string& name) {
    std::string out;
    bool start = true;
    for (char c : name) {
        if (c == ' ') {
            start = true;
        } else if (start && out.size() < 2 && static_cast<unsigned char>(c) < 0x80) {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            start = false;
        } else {
            start = false;
        }
    }
    return out;
}

// A path the template lacks is passed over, so a label may be missing without stopping the sheet.
void SetText(engine::Transform& root, const std::string& path, const std::string& value) {
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(root, path, label) && label) label->SetText(value);
}

std::string Localized(const std::string& key) { return LocalizationHelper::Get()->GetString(key); }

}  // namespace

SimulatedSocialSheet* SimulatedSocialSheet::Open(const std::string& title, const std::string& message,
                                                 const std::vector<engine::SimulatedSocialUser>& people,
                                                 bool pickMany, Chosen chosen) {
    engine::GameObject* made = PrefabSource::Create(kTemplate);
    // `chosen` is not called here. A caller that gets nullptr has to give the answer itself.
    if (!made) {
        engine::LogError("simulated social network: no sheet template \"" + std::string(kTemplate) + "\"");
        return nullptr;
    }
    made->SetPersistent(true);
    if (!made->GetComponent<engine::ui::CanvasScaler>())
        made->AddComponent<engine::ui::CanvasScaler>().settings.referenceResolution = {1920, 1080};
    auto& sheet = made->AddComponent<SimulatedSocialSheet>();
    // Both are set before Build, which reads pickMany_ to decide whether the send button shows.
    sheet.pickMany_ = pickMany;
    sheet.chosen_ = std::move(chosen);
    sheet.Build(title, message, people);
    // Asked before the screen stacks, so the back key never reaches a screen under the sheet.
    EscapeInputHelper::Get().Append(PressBackEventHandler::Bind(&sheet, &SimulatedSocialSheet::OnBack), -1000);
    return &sheet;
}

void SimulatedSocialSheet::Build(const std::string& title, const std::string& message,
                                 const std::vector<engine::SimulatedSocialUser>& people) {
    engine::Transform& root = transform();
    SetText(root, "Canvas/background/panel/header/title", title);
    SetText(root, "Canvas/background/panel/message", message);
    if (auto* empty = TransformExtension::FindPath(root, "Canvas/background/panel/empty"))
        empty->gameObject().SetActive(people.empty());
    engine::ui::Button* send = nullptr;
    engine::ui::Button* cancel = nullptr;
    TransformExtension::FindType(root, "Canvas/background/panel/send_btn", send);
    TransformExtension::FindType(root, "Canvas/background/panel/cancel_btn", cancel);
    if (send) {
        // With a single pick the tap on a person is already the answer, so there is nothing to
        // send.
        send->gameObject().SetActive(pickMany_);
        send->onClick().AddListener(*this, [this] { TapSend(); });
    }
    if (cancel) cancel->onClick().AddListener(*this, [this] { TapCancel(); });

    engine::Transform* list = TransformExtension::FindPath(root, "Canvas/background/panel/list");
    if (people.size() > kMaxRows)
        engine::LogInfo("simulated social network: the sheet shows the first " + std::to_string(kMaxRows) + " of " +
                        std::to_string(people.size()));
    // Stops at kMaxRows, at a missing list, or at the first row that cannot be created. People
    // without a row never enter order_, so TapPerson ignores their ids.
    for (size_t i = 0; i < people.size() && i < kMaxRows && list; ++i) {
        const auto& person = people[i];
        engine::GameObject* row = PrefabSource::Create(kRow, list);
        if (!row) break;
        // The first row sits at 270 and each next one 110 lower, so the sixth is at 270 - 5 * 110
        // = -280.
        if (auto* rect = row->GetComponent<engine::ui::RectTransform>())
            rect->SetAnchoredPosition({0, 270.0f - kRowStep * static_cast<float>(i)});
        SetText(row->transform(), "name", person.name.empty() ? person.id : person.name);
        SetText(row->transform(), "picture/initials", Initials(person.name));
        // Added in the order the rows are created: TapPerson pairs child i of the list with
        // order_[i], so the list must hold no other children ahead of the rows.
        order_.push_back(person.id);
        if (auto* button = row->GetComponent<engine::ui::Button>()) {
            const std::string id = person.id;
            button->onClick().AddListener(*this, [this, id] { TapPerson(id); });
        }
    }
}

// In single-pick mode a tap answers at once. Otherwise it toggles the person and redraws the check
// marks, and the answer waits for TapSend.
void SimulatedSocialSheet::TapPerson(const std::string& id) {
    if (std::find(order_.begin(), order_.end(), id) == order_.end()) return;
    if (!pickMany_) {
        Answer(std::vector<std::string>{id});
        return;
    }
    // erase returns 0 when the id was not picked, and then it is inserted; a second tap on the
    // same person takes the pick back.
    if (!picked_.erase(id)) picked_.insert(id);
    auto* list = TransformExtension::FindPath(transform(), "Canvas/background/panel/list");
    if (!list) return;
    const auto rows = list->children();
    for (size_t i = 0; i < rows.size() && i < order_.size(); ++i)
        if (auto* check = TransformExtension::FindPath(*rows[i], "check"))
            check->gameObject().SetActive(picked_.count(order_[i]) > 0);
}

// Walks order_ rather than picked_, so recipients come out in the order shown and not sorted by
// id. With nobody picked it answers with an empty list, which differs from the nullopt of a
// cancel.
void SimulatedSocialSheet::TapSend() {
    std::vector<std::string> recipients;
    for (const auto& id : order_)
        if (picked_.count(id)) recipients.push_back(id);
    Answer(std::move(recipients));
}

void SimulatedSocialSheet::TapCancel() { Answer(std::nullopt); }

bool SimulatedSocialSheet::OnBack() {
    TapCancel();
    // Reports the key as handled.
    return true;
}

void SimulatedSocialSheet::Answer(std::optional<std::vector<std::string>> answer) {
    // A second tap after the answer ends here.
    if (!chosen_) return;
    auto chosen = std::move(chosen_);
    // Emptied before Destroy, so that OnDestroy finds no callback and does not add a cancel to the
    // answer. The assignment is needed because a moved-from std::function has an unspecified
    // state. The callback runs last, from a local, and so does not depend on the sheet's own
    // member.
    chosen_ = nullptr;
    world().Destroy(gameObject());
    chosen(std::move(answer));
}

void SimulatedSocialSheet::OnDestroy() {
    // Get is called only while the helper exists, as the sheet can go during the world's end.
    if (EscapeInputHelper::Exists())
        EscapeInputHelper::Get().Remove(PressBackEventHandler::Bind(this, &SimulatedSocialSheet::OnBack));
    // Gone without an answer (a scene change, the world ending): the network hears a cancel.
    if (chosen_) {
        auto chosen = std::move(chosen_);
        chosen_ = nullptr;
        chosen(std::nullopt);
    }
}

void SimulatedSocialWindowPanel::ShowSignIn(const std::vector<engine::SimulatedSocialUser>& users,
                                            std::function<void(std::optional<std::string>)> choose) {
    // The sheet answers with a list, which is narrowed here to its first id; nullopt or an empty
    // list becomes a cancel. The lambda holds a copy of `choose`, so the original can still be
    // called below when no sheet opened.
    auto sheet = SimulatedSocialSheet::Open(Localized("ui_social_sheet_sign_in"),
                                            Localized("ui_social_sheet_sign_in_message"), users, false,
                                            [choose](std::optional<std::vector<std::string>> ids) {
                                                if (ids && !ids->empty()) choose(ids->front());
                                                else choose(std::nullopt);
                                            });
    if (!sheet) choose(std::nullopt);
}

void SimulatedSocialWindowPanel::ShowAppRequest(const engine::SocialAppRequestDialog& dialog,
                                                const std::vector<engine::SimulatedSocialUser>& candidates,
                                                std::function<void(std::optional<std::vector<std::string>>)> choose) {
    // A request without a title of its own gets the localized default.
    const std::string title = dialog.title.empty() ? Localized("ui_social_sheet_request") : dialog.title;
    if (!SimulatedSocialSheet::Open(title, dialog.message, candidates, true, choose)) choose(std::nullopt);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SimulatedSocialSheet);

}  // namespace kestova
