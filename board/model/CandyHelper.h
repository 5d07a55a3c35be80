// The piece factory: makes a board piece from its level name ("Box_3": the template "Box", life 3).
#pragma once

#include <string>
#include <string_view>

#include "board/model/CandySprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace kestova {

class BaseGrid;

class CandyHelper {
public:
    // The template's file name and the starting life a level name asks for.
    struct PieceName {
        std::string file;
        int life = 1;
    };
    static PieceName ParseName(std::string_view name);

    // The piece's component of type T, or none (and one error-log line naming `name`).
    template <class T>
    static T* Create(std::string_view name, engine::Vec3 position, engine::Transform* parent) {
        // The name is read once for both the template and the life.
        PieceName parsed = ParseName(name);
        engine::GameObject* made = Make(name, parsed.file, position, parent);
        if (!made) return nullptr;
        T* piece = made->GetComponent<T>();
        if (!piece || !StartLife(*piece, name, parsed.life)) {
            Fail(name, *made,
                 piece ? "its life could not be set" : "the template has no piece of the asked kind");
            return nullptr;
        }
        return piece;
    }
    template <class T>
    static T* Create(std::string_view name, engine::Transform* parent) {
        return Create<T>(name, parent ? parent->position() : engine::Vec3{}, parent);
    }
    template <class T>
    static T* Create(std::string_view name, engine::Transform* parent, const std::string& tag) {
        T* piece = Create<T>(name, parent);
        if (piece) piece->gameObject().SendMessage("SetTag", tag);
        return piece;
    }

    // Local position of a board point inside the board.
    static engine::Vec3 GetGridPosition(float row, float col, float z);
    // Flashes the cell white.
    static void CreatorLight(BaseGrid& cell);

private:
    static engine::GameObject* Make(std::string_view name, const std::string& file, engine::Vec3 position,
                                    engine::Transform* parent);
    static bool StartLife(CandySprite& piece, std::string_view name, int life);
    static void Fail(std::string_view name, engine::GameObject& made, const std::string& why);
};

}  // namespace kestova
