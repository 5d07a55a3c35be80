// Stand-in looks for the board until its art lands: plain coloured pieces, cell tiles, the selection marker.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "board/model/BaseElement.h"
#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {
class GameObject;
class Transform;
struct Sprite;
}  // namespace engine

namespace kestova {

// A plain coloured piece drawn as a tinted tile.
class StandinCandy : public BaseElement {
public:
    bool IsMatchable() const override { return true; }
    bool IsComposite() const override { return true; }
    bool IsMultilayer() const override { return false; }
    bool IsObstacle() const override { return false; }
    bool IsCoverAvailable() const override { return true; }
    ElementFamily Family() const override { return ElementFamily::Plain; }
    void UpdateLayer(int sortingOrder) override;
};

KESTOVA_REGISTER_COMPONENT(StandinCandy);

// Templates from the content folder, with stand-ins for the colour pieces and the selection marker
// while the content has none of its own.
class StandinTemplates {
public:
    explicit StandinTemplates(const std::filesystem::path& contentDir);
    ~StandinTemplates();
    StandinTemplates(const StandinTemplates&) = delete;
    StandinTemplates& operator=(const StandinTemplates&) = delete;

    engine::GameObject* Instantiate(const std::string& name, engine::Transform* parent);
    // Gives every sprite renderer under `object` that has no sprite a plain tile.
    void FillMissingSprites(engine::GameObject& object, float alpha);

private:
    engine::GameObject* MakeStandin(const std::string& file, engine::Transform* parent);

    ContentAssets assets_;
    ContentTemplates templates_;
    std::shared_ptr<engine::Sprite> tile_;
};

}  // namespace kestova
