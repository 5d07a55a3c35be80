/*
 * Parses templates by name and keeps every result, so a name is read and parsed once however many
 * objects are made from it.
 */
#include "board/model/ContentTemplates.h"

#include "engine/core/GameObject.h"

namespace kestova {

std::shared_ptr<const engine::Template> ContentTemplates::Get(std::string_view loaderName) {
    auto cached = cache_.find(loaderName);
    if (cached != cache_.end()) return cached->second;
    std::shared_ptr<const engine::Template> parsed;
    if (auto text = assets_.FindText(loaderName)) {
        if (auto t = engine::Template::Parse(*text, std::string(loaderName))) {
            parsed = std::make_shared<const engine::Template>(std::move(*t));
        }
    }
    // A failed lookup is stored as null too, so a missing or broken template is not tried again.
    cache_.emplace(std::string(loaderName), parsed);
    return parsed;
}

engine::GameObject* ContentTemplates::Instantiate(std::string_view loaderName, engine::Transform* parent) {
    auto t = Get(loaderName);
    return t ? &engine::Instantiate(*t, parent, false) : nullptr;
}

void ContentTemplates::Install() {
    PrefabSource::Install([this](const std::string& name, engine::Transform* parent) {
        // The loader adds ".prefab" to a template name without extension.
        std::string file = name;
        auto slash = file.find_last_of('/');
        // The search starts at the last slash, so a dot in a folder name is no extension:
        // "a.b/box" becomes "a.b/box.prefab", while "a/box.png" stays.
        if (file.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) file += ".prefab";
        return Instantiate(file, parent);
    });
}

}  // namespace kestova
