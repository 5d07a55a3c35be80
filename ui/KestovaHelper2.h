// The interface's shared operations: effects inside the interface, flying labels, badges, button spinners,
// the global input lock and two popup shortcuts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "framework/EconomyConfigs.h"

namespace engine {
class GameObject;
class Transform;
class World;
namespace ui {
class Button;
}
}  // namespace engine

namespace kestova::KestovaHelper2 {

inline constexpr const char* ExclamationMark_String = "____________ExclamationMark";
inline constexpr const char* ___LOADING_IMAGE = "___LOADING_IMAGE";
inline constexpr const char* kEffectHolder = "ui_effect_prefab";
inline constexpr const char* kRewardItem = "booster_piao_ui";
inline constexpr const char* kBadge = "exclamation_mark_ui";
inline constexpr const char* kSpinner = "ui_loading";
inline constexpr const char* kTrail = "fx_bushu.prefab";
inline constexpr const char* kBurst = "fx_huojian_bloom.prefab";
inline constexpr const char* kJump = "jump.mp3";
inline constexpr const char* kShareScene = "Scenes/ShareScene.prefab";
inline constexpr const char* kRewardScene = "Scenes/RewardScene.prefab";

// "ui_effect_layer_1" .. "_5", in the order effects take them.
const std::vector<std::string>& layers();
// Effects made in this world so far.
int layerIndex();

// Shows the particle template `prefab` inside the interface under `transform`, seen by a camera of its own
// on the next of the five effect layers. Returns the holder, or null when the holder template is missing.
engine::GameObject* CreateEffect(engine::Transform& transform, const std::string& prefab, float localScale,
                                 engine::Vec3 localPosition);
void StopEffect(engine::Transform& transform);

// Flies a label from `position` to `endPosition` along a curve with a trail, bursting where it lands.
engine::GameObject* FlyText(const std::string& text, engine::Vec3 position, engine::Vec3 endPosition,
                            float duration, const std::string& prefab);
// Floats a reward item up 1.1 units from `position` while it fades, then removes it.
engine::GameObject* FlyText(const std::string& icon, const std::string& content, engine::Vec3 position,
                            float duration);
engine::GameObject* FlyBooster(const BoosterConfig& booster, engine::Vec3 position, float duration);
// "numbers_minute" below an hour, else "numbers_hours" with whole hours.
std::string NumbersMinutes(int64_t minute);

// Locks taps and the back key until the key is released; the key is new and the caller's to release once.
void AppendInputBusy(std::string& key);
void DeleteInputBusy(const std::string& key);

void CreateExclamationMark(engine::Transform& transform, engine::Vec2 localPosition);
void DestoryExclamationMark(engine::Transform& transform);

void AppendButtonLoading(engine::ui::Button* button, bool gray_button);
void DeleteButtonLoading(engine::ui::Button* button);

void ShareScreenshot(const std::string& title, const std::string& subject, std::function<void()> action);
// Three jumps at 1.28, 2.134 and 3.054 s over the gift `prefab`; at 4 s the reward popup opens.
// `record` runs just before the grant is saved, so what it writes reaches the disk with the grant.
void ShowRewardScene(const std::string& titleContent, const std::string& reward_button_content,
                     const BoosterPackageConfig& package, std::function<void()> action, const std::string& prefab,
                     std::function<void()> record = {});

}  // namespace kestova::KestovaHelper2
