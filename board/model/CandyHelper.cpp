/*
 * Builds board pieces from level names and flashes cells white. The Create templates parse the
 * name, make the object from its template, look up the piece component and set its life. When one
 * of the last two steps fails, the half-made object is destroyed, so the caller gets a finished
 * piece or null.
 */
#include "board/model/CandyHelper.h"

#include <charconv>
#include <exception>

#include "board/model/BaseGrid.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "framework/ConstHelper.h"
#include "framework/PrefabSource.h"

namespace kestova {

// Examples: "Box" gives life 1, "Box_3" and "Box_3_x" give 3, while "Box_" and "Box_3a" give 0.
CandyHelper::PieceName CandyHelper::ParseName(std::string_view name) {
    auto first = name.find('_');
    if (first == std::string_view::npos) return {std::string(name), 1};
    // Only the text between the first and a second "_" is the life; what follows is ignored.
    std::string_view lifeText = name.substr(first + 1);
    lifeText = lifeText.substr(0, lifeText.find('_'));
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!lifeText.empty() && lifeText.front() == '+') lifeText.remove_prefix(1);
    int life = 0;
    auto [end, error] = std::from_chars(lifeText.data(), lifeText.data() + lifeText.size(), life);
    // Reading must use up the whole text; a partial number or one too large for int counts as 0.
    if (error != std::errc() || end != lifeText.data() + lifeText.size() || lifeText.empty()) life = 0;
    return {std::string(name.substr(0, first)), life};
}

engine::GameObject* CandyHelper::Make(std::string_view name, const std::string& file, engine::Vec3 position,
                                      engine::Transform* parent) {
    // A name such as "_3" has an empty file part and fails here without asking for a template.
    engine::GameObject* made = file.empty() ? nullptr : PrefabSource::Create(file, parent);
    if (!made) {
        PrefabSource::LogErrorOnce("Cannot make the board piece \"" + std::string(name) +
                                   "\": no template \"" + file + "\"");
        return nullptr;
    }
    made->transform().SetPosition(position);
    made->transform().SetLocalEulerAngles({0, 0, 0});
    return made;
}

// SetLife is virtual and may throw; turning that into false lets Create clean up through Fail.
bool CandyHelper::StartLife(CandySprite& piece, std::string_view name, int life) {
    try {
        piece.SetLife(life);
        return true;
    } catch (const std::exception& e) {
        engine::LogError("Setting the life of \"" + std::string(name) + "\" failed: " + e.what());
        return false;
    }
}

void CandyHelper::Fail(std::string_view name, engine::GameObject& made, const std::string& why) {
    engine::LogError("Cannot make the board piece \"" + std::string(name) + "\": " + why);
    made.world().Destroy(made);
}

engine::Vec3 CandyHelper::GetGridPosition(float row, float col, float z) {
    // Rows run downwards, so row 2, column 3 lies at x = 3 and y = -2 grid widths.
    return {col * ConstHelper::GridWidth, row * -ConstHelper::GridWidth, z};
}

void CandyHelper::CreatorLight(BaseGrid& cell) {
    engine::GameObject* flash = PrefabSource::Create("WhiteGrid", &cell.transform());
    if (!flash) return;
    auto* picture = flash->GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!picture) return;
    picture->sortingOrder = 116;
    // Starts fully transparent, so the flash fades in from nothing.
    picture->color = {1, 1, 1, 0};
    engine::Handle<engine::GameObject> self(flash);
    auto destroy = [self] {
        if (engine::GameObject* go = self.get()) go->world().Destroy(*go);
    };
    // Without a tween manager nothing would ever complete and remove the flash, so it is destroyed
    // at once.
    engine::TweenManager* tweens = engine::TweenRunner::For(flash->world());
    if (!tweens) {
        destroy();
        return;
    }
    engine::Handle<engine::SpriteRenderer> renderer(picture);
    auto alpha = [renderer]() { return renderer ? renderer->color.a : 0.f; };
    auto setAlpha = [renderer](float a) {
        if (engine::SpriteRenderer* r = renderer.get()) r->color.a = a;
    };
    engine::SequenceHandle light = tweens->CreateSequence().SetTarget(engine::TargetOf(*flash));
    // Alpha rises to 0.5 and falls back to 0, 0.35 seconds each way, and then the flash is
    // destroyed.
    light.Append(engine::TweenTo<float>(*tweens, alpha, setAlpha, 0.5f, 0.35f));
    light.Append(engine::TweenTo<float>(*tweens, alpha, setAlpha, 0.f, 0.35f));
    light.OnComplete(destroy);
}

}  // namespace kestova
