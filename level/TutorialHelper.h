// Draws the tutorials' overlays: the board mask with lit cells, speech dialogs, full-screen tap catchers,
// hands, arrows, guided taps on interface controls and the attention effect.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/engine/GridTableFwd.h"
#include "board/model/CellTable.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Button;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace kestova {

class BaseGrid;
class BaseScene;
class UITutorial;

class TutorialHelper {
public:
    using Action = std::function<void()>;

    static constexpr const char* kDialoging = "____dialoging";
    static constexpr const char* kDialogTemplate = "miranda_dialog";
    static constexpr int kMaskOrder = 330;

    // The "Tutorial" mask under `transform`; none when `lights` is none.
    static engine::GameObject* StartTutorial(engine::Transform& transform, const GridTable* lights,
                                             const GridTable& grids, const GridTable& visibles);
    static void StopTutorial(engine::Transform& transform, const GridTable& visibles);
    static bool IsExist(int row, int col, const GridTable& grids);

    static engine::GameObject* ShowDialog(engine::Transform& transform, const std::string& message,
                                          engine::Vec2 position, const std::string& tutorial_dialog,
                                          bool sanjiao_visable);
    static engine::GameObject* ShowDialog2(engine::Transform& transform, const std::string& message,
                                           engine::Vec2 position, const std::string& tutorial_dialog,
                                           float color_gray, bool sanjiao_visable, Action end);
    // Moves a dialog about board cells (world centres, `half` a cell across) off them, to where it hides
    // least of the screen's `controls`, then of the other shown cells `board`; a shown pointer then aims at
    // the cells.
    static void KeepClearOf(engine::GameObject* dialog, const std::vector<engine::Vec3>& cells,
                            const std::vector<engine::Vec3>& board, float half,
                            const std::vector<const engine::ui::RectTransform*>& controls = {});
    // Moves a dialog about one of the screen's controls next to it, below where the screen has room, else
    // above, so that its pointer can stand right under or over the control; it stays where it is when
    // neither fits.
    static void KeepNear(engine::GameObject* dialog, const engine::ui::RectTransform& control);
    static void DestoryDialog(engine::GameObject* dialogObject, Action end);
    // Takes every dialog, hand, tap catcher, spotlight and arrow of the tutorials off the screen at once,
    // their ends left unrun: for a screen whose level is over mid-tutorial.
    static void ClearScreen(engine::Transform& screen);
    static void DialogInEffect(engine::Transform& root, Action end);
    static void DialogOutEffect(engine::Transform& root, Action end);

    static engine::GameObject* AddFullButton(engine::Transform& transform, engine::Color color, Action tap,
                                             int orderLayer);
    static engine::GameObject* CreateHand(engine::Transform& transform, engine::Transform& start,
                                          engine::Transform& end, int sortingOrder);
    static engine::GameObject* CreateHand(engine::Transform& transform, engine::Transform& start,
                                          int sortingOrder);

    // "Tutorials/arrow_ui.prefab" under `canvasTransform`, bobbing above the control from 0.5 s on.
    static engine::GameObject* CreateArrow(engine::ui::RectTransform& rectTransform,
                                           engine::Transform& canvasTransform, float localScale);

    static UITutorial* ForceTransform(engine::ui::RectTransform& rectTransform, float colorGray,
                                      float localScale);
    // A spotlight with a text; any tap from 1.5 s removes both and runs `end`. False when it cannot start.
    static bool ForceTransform(engine::ui::RectTransform& rectTransform, const std::string& content,
                               engine::Vec2 position, Action end, float tutorialScale, float colorGray);
    static void DestoryTutorial(UITutorial* ui_tutorial);
    // False (logged) when the button has no screen or the spotlight cannot be made.
    static bool ForceButton(engine::ui::Button& button, const std::string& content, engine::Vec2 position,
                            Action end, float colorGray, float handScale, float tutorialScale, float delay);

    // A spotlight on a group: a click on any of its active buttons closes it and runs `end`. When it
    // cannot start (logged) `end` runs at once and the answer is false.
    static bool ForceButtonsTransform(engine::ui::RectTransform& rectTransform, Action end, float colorGray,
                                      float tutorialScale, bool hasHand);
    // The same with a speech dialog; gives back the action that closes it as a click would (empty when it
    // could not start, `end` then having run).
    static Action ForceButtonsTransform(engine::ui::RectTransform& rectTransform, const std::string& message,
                                        const std::string& tutorial_dialog, engine::Vec2 position, Action end,
                                        float colorGray, float tutorialScale, bool hasHand);
    // A copy of the button lifted over a grey layer; a click on it closes all, runs `end`, then raises
    // the button's own click. When it cannot start (logged) `end` runs at once.
    static void ForceDegreeButton(engine::ui::Button& btn_object, const std::string& content,
                                  engine::Vec2 position, float colorGray, float handScale,
                                  const std::string& fx_tanchuang, Action end);
    // A pulsing hand with ring bursts under `transform`; stopped by its id or with `transform`. Empty when
    // the hand's template is missing.
    static engine::SequenceHandle SelectEffect(engine::Transform& transform);

    // The screen enclosing a transform; none outside every screen.
    static BaseScene* ScreenOf(engine::Transform& transform);
};

}  // namespace kestova
