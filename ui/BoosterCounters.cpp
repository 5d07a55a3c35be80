/*
 * Keeps on-screen counters in step with the inventory behind InventoryHooks. The life, booster and
 * toggle widgets subscribe to changes, filter by booster name and read the current count afresh;
 * the level goal is given its numbers by its caller. Most parts are looked up by child path on
 * refresh, so a template without one simply goes without it. Callbacks hold handles to their
 * widget and test them, since they can fire after it is destroyed.
 */
#include "ui/BoosterCounters.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "board/model/ParticleSystemHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/BaseScene.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/NormalExtensions.h"
#include "framework/SavedValue.h"
#include "framework/TransformExtension.h"
#include "ui/InventoryHooks.h"
#include "ui/UIRemainLabel.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

constexpr const char* kLife = "booster_life";

void SetSprite(engine::Transform& root, const std::string& path, const std::string& name) {
    engine::ui::Image* image = nullptr;
    if (TransformExtension::FindType(root, path, image)) image->SetSprite(FindUiSprite(name));
}

// Looks at the object itself first, then climbs, so the nearest enclosing screen wins; null when
// there is none.
BaseScene* ScreenOf(engine::Transform& t) {
    for (engine::Transform* at = &t; at; at = at->parent())
        if (auto* scene = at->gameObject().GetComponent<BaseScene>()) return scene;
    return nullptr;
}

}  // namespace

// ---- lives ----

void DynamicLifeUI::Awake() {
    UpdateUI();
    engine::Handle<DynamicLifeUI> self(this);
    changed_ = InventoryHooks::Get().Subscribe([self](const std::string& booster, bool) {
        if (self && booster == kLife) self->UpdateUI();
    });
    focus_ = world().onFocus.Subscribe([self](bool focused) {
        if (self && focused) self->UpdateUI();
    });
}

void DynamicLifeUI::UpdateUI() {
    if (!IsAlive()) return;
    const auto& source = InventoryHooks::Get();
    UIRemainLabel* label = nullptr;
    if (TransformExtension::FindType(transform(), "remianLabel", label) && source.livesLabel) {
        engine::Handle<DynamicLifeUI> self(this);
        // When this callback fires, the whole widget is redrawn, not just the label, so icon and
        // count can leave the free state together, and the label is set up again.
        source.livesLabel(label->Target(), [self] {
            if (self) self->UpdateUI();
        });
    }
    const bool freeing = source.IsFreeing(kLife);
    engine::ui::Text* count = nullptr;
    if (TransformExtension::FindType(transform(), "bg_number/count", count)) {
        count->SetText(std::to_string(source.Count(kLife)));
        // While lives are free the count is still written but hidden, as a number would mean
        // nothing then.
        count->gameObject().SetActive(!freeing);
    }
    SetSprite(transform(), "icon", freeing ? "icon_booster_life_free.png" : "icon_booster_life.png");
}

// ---- one booster ----

bool DynamicBoosterUI::RollsLoudly(const std::string& booster) {
    static const char* const kLoud[] = {"booster_bomb_fly", "booster_gloves", "booster_color",
                                        "booster_line_fly", "booster_paint_roll", "booster_shovel"};
    return std::any_of(std::begin(kLoud), std::end(kLoud), [&](const char* b) { return booster == b; });
}

void DynamicBoosterUI::Awake() {
    // Draws without a roll and so sets _lastNumber, which gives the first later change a number to
    // roll from.
    UpdateUI(false);
    engine::Handle<DynamicBoosterUI> self(this);
    changed_ = InventoryHooks::Get().Subscribe([self](const std::string& changed, bool) {
        if (self && changed == self->booster) self->UpdateUI(true);
    });
}

void DynamicBoosterUI::ShowFixed(int64_t number) {
    UIRemainLabel* label = nullptr;
    if (TransformExtension::FindType(transform(), "bg_number/count", label))
        label->SetString(NormalExtensions::ToShortString(number));
}

// Free time shows a countdown, an animated rise rolls, and anything else is shown at once. The
// free branch leaves _lastNumber alone; the redraw at the end of the countdown reads it anew.
void DynamicBoosterUI::UpdateUI(bool isAnimation) {
    if (!IsAlive()) return;
    rolling_ = false;  // a roll in progress stops where it is
    const auto& source = InventoryHooks::Get();
    const bool freeing = source.IsFreeing(booster);
    if (freeing) {
        UIRemainLabel* label = nullptr;
        if (TransformExtension::FindType(transform(), "bg_number/count", label)) {
            engine::Handle<DynamicBoosterUI> self(this);
            label->SetString(source.FreeTimeLeft(booster), [self] {
                if (self) self->UpdateUI(false);
            });
        }
    } else if (isAnimation && gameObject().activeInHierarchy()) {
        const int64_t now = source.Count(booster);
        // A drop or an unchanged count is not rolled. Past this test the difference is at least 1,
        // so the division below cannot be by zero.
        if (_lastNumber >= now) {
            _lastNumber = now;
            ShowFixed(now);
        } else {
            const int64_t d = now - _lastNumber;
            target_ = now;
            // The step grows with the rise so that a roll takes 100 steps at most. From 10 to 260,
            // d = 250 gives steps of 3 and a wait of 0.0032 s, ending at the 84th step. A rise of
            // 2 gives steps of 1, with the wait capped at 0.15 s.
            step_ = d / 100 + 1;
            wait_ = std::min(0.8 / double(d), 0.15);
            rolling_ = true;
            // The first step is taken now; Update takes the rest.
            Step();
        }
    } else {
        _lastNumber = source.Count(booster);
        ShowFixed(_lastNumber);
    }
    const std::string plain = "icon_" + booster + ".png";
    const std::string free = "icon_" + booster + "_free.png";
    // A booster without a free icon keeps its plain one during free time.
    SetSprite(transform(), "icon", freeing && FindUiSprite(free) ? free : plain);
}

void DynamicBoosterUI::Step() {
    // Clamped so that the last step lands on the target: with steps of 3 towards 260, 259 goes to
    // 260 and not 262.
    _lastNumber = std::min(_lastNumber + step_, target_);
    ShowFixed(_lastNumber);
    if (RollsLoudly(booster)) {
        AudioHelper::GetSound(world()).Play("buy_steps.wav");
        UIRemainLabel* label = nullptr;
        if (TransformExtension::FindType(transform(), "bg_number/count", label)) {
            BaseScene* screen = ScreenOf(transform());
            // Drawn 10 layers above the screen that holds the widget, or on layer 10 outside any
            // screen.
            ParticleSystemHelper::Instantiate("number_particle.prefab", label->transform().position(),
                                              (screen ? screen->GetLayer() : 0) + 10);
        }
    }
    if (_lastNumber >= target_) {
        rolling_ = false;
        return;
    }
    // Counted from the present time, not from the previous due time, so a slow frame lengthens the
    // roll and does not cause a burst of steps.
    nextAt_ = world().time().time + wait_;
}

// Waits shorter than a frame therefore run at the frame rate: 84 steps take about 1.4 s at 60
// frames a second. The small tolerance keeps rounding in the due time from putting a step off by a
// frame.
void DynamicBoosterUI::Update() {
    // Resumed by the frame loop: at most one step a frame, as the routine would.
    if (rolling_ && world().time().time + 1e-9 >= nextAt_) Step();
}

// ---- pre-level toggle ----

bool InnerBoosterUI::IsChosen() const {
    // Before OnStart there is no list, which counts as not chosen.
    return chosen_ && std::find(chosen_->begin(), chosen_->end(), booster) != chosen_->end();
}

// May be called again with another list: the parts and the subscription are renewed, while
// started_ keeps the click and screen listeners from being added twice.
void InnerBoosterUI::OnStart(std::shared_ptr<std::vector<std::string>> chosen) {
    chosen_ = std::move(chosen);
    button_ = gameObject().GetComponent<engine::ui::Button>();
    image_ = gameObject().GetComponent<engine::ui::Image>();
    auto child = [this](const char* name) -> engine::Handle<engine::GameObject> {
        engine::Transform* t = transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    };
    number_ = child("bg_number");
    choose_ = child("choose");
    add_ = child("add");
    if (!button_ || !image_ || !number_ || !choose_ || !add_) return;
    Refresh();
    engine::Handle<InnerBoosterUI> self(this);
    auto& source = InventoryHooks::Get();
    changed_ = source.Subscribe([self](const std::string& changed, bool) {
        if (self && changed == self->booster) self->Refresh();
    });
    // Comes after the handles are taken and the faces drawn, because a lock may destroy those
    // faces; Refresh then finds empty handles and leaves the toggle alone.
    if (source.appendBoosterLock) source.appendBoosterLock(*button_, booster);
    if (!started_) {
        started_ = true;
        button_->onClick().AddListener(*this, [this] { Click(); });
        if (BaseScene* screen = ScreenOf(transform()))
            screen->AddListener([self](const std::string& state, BaseScene*) {
                if (self && state == BaseScene::_Opened) self->FirstUnlock();
            });
    }
}

void InnerBoosterUI::Refresh() {
    // A locked toggle shows only its lock.
    if (!number_ || !choose_ || !add_) return;
    if (IsChosen()) {
        number_->SetActive(false);
        choose_->SetActive(true);
        add_->SetActive(false);
        image_->SetSprite(FindUiSprite("bg_booster_on.png"));
        return;
    }
    choose_->SetActive(false);
    // Unless chosen, the toggle shows either its number or its add sign: a count of 3 shows the
    // number, a count of 0 the add sign.
    number_->SetActive(InventoryHooks::Get().Count(booster) > 0);
    add_->SetActive(!number_->activeSelf());
    image_->SetSprite(FindUiSprite("bg_booster.png"));
}

void InnerBoosterUI::Click() {
    AudioHelper::GetSound(world()).Play("out_booster_select.wav");
    if (IsChosen()) {
        // Edits the shared list in place, so the popup's other holders of the list see the choice
        // removed.
        std::erase(*chosen_, booster);
        Refresh();
        return;
    }
    engine::Handle<InnerBoosterUI> self(this);
    // The hook decides whether and when this runs. By then the toggle may be gone or already
    // chosen, so both are tested again, which keeps the booster from entering the list twice.
    auto then = [self] {
        if (!self || self->IsChosen()) return;
        self->chosen_->push_back(self->booster);
        self->Refresh();
    };
    if (auto& tryUse = InventoryHooks::Get().tryUseInnerBooster) tryUse(booster, button_, then);
}

void InnerBoosterUI::FirstUnlock() {
    auto& source = InventoryHooks::Get();
    // Goes on only at the very level that unlocks this booster; without either level hook nothing
    // is introduced.
    if (!source.unlockLevel || !source.currentLevel || source.unlockLevel(booster) != source.currentLevel()) return;
    auto& data = GameDataHelper::Get();
    if (SavedValue::ToBool(data.GetGroupValue("Tutorial", booster, Json()))) return;
    // A player who has none is granted one before the guided tap, and the change is announced so
    // that subscribed counters can redraw.
    if (source.Count(booster) <= 0) {
        if (source.append) source.append(booster, 1);
        if (source.raiseChanged) source.raiseChanged(booster, true);
    }
    // Marked and saved before the tap is shown, so the introduction is not repeated even if the
    // player leaves in the middle of it.
    data.SetGroupValue("Tutorial", booster, true);
    data.Save();
    if (source.guidedTap && button_)
        source.guidedTap(*button_, LocalizationHelper::Get("NormalRegions")->GetString(booster + "_message"));
}

// ---- level goal ----

void MissionTargetUI::OnStart(const std::string& prefabName, int number) {
    UpdateNumberUI(number);
    SetSprite(transform(), "target", "Textures/" + ChartConfig::GetReal(prefabName) + ".png");
}

void MissionTargetUI::UpdateNumberUI(int number) {
    // Overshooting a goal counts as reaching it: -2 becomes 0, which hides the number and plays
    // the done mark once, without looping.
    const int n = std::max(0, number);
    engine::ui::Text* text = nullptr;
    if (TransformExtension::FindType(transform(), "number", text)) {
        text->SetText(std::to_string(n));
        text->gameObject().SetActive(n > 0);
    }
    if (n > 0) return;
    engine::SkeletonAnimation* done = nullptr;
    if (TransformExtension::FindType(transform(), "right_ok_ui", done)) {
        done->gameObject().SetActive(true);
        done->SetAnimation(0, "play", false);
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(DynamicLifeUI);
// The field is declared in the base class, so the member pointer names BoosterBehaviour.
KESTOVA_DEFINE_COMPONENT(DynamicBoosterUI, Field("booster", &BoosterBehaviour::booster));
KESTOVA_DEFINE_COMPONENT(InnerBoosterUI, Field("booster", &BoosterBehaviour::booster));
KESTOVA_DEFINE_COMPONENT(MissionTargetUI);

}  // namespace kestova
