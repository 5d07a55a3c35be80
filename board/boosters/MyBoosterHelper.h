// Starts every special-piece effect on the board: single pieces, swapped pairs and the effect objects.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "board/boosters/BaseBooster.h"
#include "board/boosters/BoosterPickers.h"
#include "engine/core/GameObject.h"

namespace kestova {

class BaseElement;
class BaseGrid;
class BoardSprite;
class ButterflyBooster;
class ColorBombBooster;

class MyBoosterHelper {
public:
    // Fires the special piece of the cell, then empties the cell and scores 1.
    static void CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& grid);
    // The effect of `element` at `grid`; neither empties the cell nor scores.
    static void CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& grid,
                              BaseElement* element, bool isGrasslandGrid);
    // The outcome of two swapped cells, at least one holding a special piece.
    static void CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2);

    // An effect T from its template at the cell, started at once; none (logged) when the template is
    // missing or has no T.
    template <class T>
    static T* CreateBooster(const std::string& step_identifier, const std::string& path, BaseGrid& grid1) {
        T* effect = Place<T>(path, grid1);
        if (!effect) return nullptr;
        effect->Initialized(step_identifier, grid1);
        effect->StartRunning();
        effect->UpdateLayer();
        return effect;
    }
    // The same, but the effect only shows up and shakes until something starts it.
    template <class T>
    static T* CreateShakeBooster(const std::string& step_identifier, const std::string& path,
                                 BaseGrid& grid1) {
        T* effect = Place<T>(path, grid1);
        if (!effect) return nullptr;
        effect->Initialized(step_identifier, grid1);
        effect->StartShake();
        effect->UpdateLayer();
        return effect;
    }
    // The colour-bomb effect at a cell, with an optional partner piece.
    static ColorBombBooster* CreateColorBombBooster(const std::string& step_identifier, BaseGrid& grid1,
                                                    BaseElement* element2);
    // A butterfly whose landing action gets the cell where it lands.
    static ButterflyBooster* CreateButterflyBooster(const std::string& step_identifier, BaseGrid& grid1,
                                                    BaseBooster::LandingAction landing);
    // The grass sweep of a broken grass box.
    static void GrasslanBox(const std::string& step_identifier, BaseGrid& grid, bool isHorizontal,
                            bool isVertical);

    // The in-level booster pickers; their state lives on the picker canvas (BoosterPickers).
    static engine::GameObject* CreateSelectOneBaseGridBooster(bool isSpeacil, BoosterPickerHost& playScene,
                                                              engine::GameObject* button,
                                                              std::function<void()> callback,
                                                              BoosterPickers::AcceptOne accept) {
        return BoosterPickers::CreateSelectOneBaseGridBooster(isSpeacil, playScene, button,
                                                              std::move(callback), std::move(accept));
    }
    static engine::GameObject* CreateDoubleEdgeBooster(bool isSpeacil, BoosterPickerHost& playScene,
                                                       engine::GameObject* button,
                                                       std::function<void()> callback,
                                                       BoosterPickers::AcceptTwo accept) {
        return BoosterPickers::CreateDoubleEdgeBooster(isSpeacil, playScene, button, std::move(callback),
                                                       std::move(accept));
    }
    static engine::GameObject* CreateBoosterBackground(bool isSpeacil, BoosterPickerHost& playScene,
                                                       engine::GameObject* button) {
        return BoosterPickers::CreateBoosterBackground(isSpeacil, playScene, button);
    }

private:
    // The template's object under the cell's board at the cell's local position, and its T.
    static engine::GameObject* Instantiate(const std::string& path, BaseGrid& grid1);
    template <class T>
    static T* Place(const std::string& path, BaseGrid& grid1) {
        engine::GameObject* made = Instantiate(path, grid1);
        if (!made) return nullptr;
        T* effect = made->template GetComponent<T>();
        if (!effect) Refuse(path, *made);
        return effect;
    }
    // Logs that a template lacks the asked effect and destroys what it made.
    static void Refuse(const std::string& path, engine::GameObject& made);
};

}  // namespace kestova
