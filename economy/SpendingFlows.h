// Spending with the fallback offers when the player is short, and the lock on booster buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine::ui {
class Button;
}

namespace kestova::KestovaHelper {

// Off while a story dialog shows: spending with a screen position then skips the flying icon.
bool& flyBooster();

bool UseBooster(const std::string& booster, std::function<void()> action, int64_t number);
bool UseBooster(const std::string& booster, engine::Vec3 worldPosition, std::function<void()> action,
                int64_t number);
void TryUseBooster(const std::string& booster, std::function<void()> action, int64_t number);
// Short of the booster: the offer to buy it with money; `action` runs after a purchase. Made with the offer's
// popup.
void TryUseInnerBooster(const std::string& booster, engine::ui::Button* button, std::function<void()> action,
                        int64_t number);
void UseLife(std::function<void()> action, int64_t number);
void ShowStore(const std::string& booster, std::function<void()> onClose);

}  // namespace kestova::KestovaHelper

namespace kestova::KestovaHelper2 {

// Below the booster's unlock level the button is emptied, greyed, not clickable and carries a lock.
void AppendBoosterLock(engine::ui::Button& button, const std::string& booster);
// The same against the level being played, which a level opened directly may hold above the player's progress.
void AppendBoosterLock(engine::ui::Button& button, const std::string& booster, int playedLevel);

}  // namespace kestova::KestovaHelper2
