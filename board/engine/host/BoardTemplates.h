// The board's template source: content templates and sprites, plus the looks the art lacks.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {
class GameObject;
class Transform;
struct Sprite;
class Texture;
}  // namespace engine

namespace kestova {

// Templates and sprites from the content folder, with a fallback selection marker and cell tile while
// the content has none of its own.
class BoardTemplates : public engine::AssetResolver {
public:
    explicit BoardTemplates(const std::filesystem::path& contentDir);
    ~BoardTemplates();
    BoardTemplates(const BoardTemplates&) = delete;
    BoardTemplates& operator=(const BoardTemplates&) = delete;

    const ContentAssets& assets() const { return assets_; }
    engine::GameObject* Instantiate(const std::string& name, engine::Transform* parent);
    // Sprites named by templates ("Sprites/Pieces/Apple.png"), decoded from the content folder.
    std::shared_ptr<void> Resolve(std::string_view loaderName, std::type_index type) const override;
    // Logs, once per object name, every sprite renderer under `object` that has no sprite. Nothing is
    // painted in its place: a fallback tile would hide the piece under an overlay.
    void ReportMissingSprites(engine::GameObject& object);
    // Headless play draws nothing: sprites then keep their size from the file's header and no pixels.
    void SkipSpritePixels(bool skip) { skipPixels_ = skip; }

private:
    engine::GameObject* MakeFallbackLook(const std::string& file, engine::Transform* parent);

    // A name asked for, the file it stands for and its template, or none.
    struct Named {
        std::string file;
        std::shared_ptr<const engine::Template> found;
    };

    ContentAssets assets_;
    ContentTemplates templates_;
    std::unordered_map<std::string, Named> named_;
    std::shared_ptr<engine::Sprite> tile_;
    mutable std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> sprites_;
    // Headless pictures by width and height.
    mutable std::map<std::pair<int, int>, std::shared_ptr<engine::Texture>> blanks_;
    std::set<std::string> reported_;
    bool skipPixels_ = false;
};

}  // namespace kestova
