// Object templates parsed by name straight from the content folder's bundle sources.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "board/model/TextAssetSource.h"
#include "engine/core/Template.h"
#include "framework/PrefabSource.h"

namespace kestova {

class ContentTemplates {
public:
    explicit ContentTemplates(const TextAssetSource& assets) : assets_(assets) {}

    // The parsed template, or none (logged by the parser when broken).
    std::shared_ptr<const engine::Template> Get(std::string_view loaderName);
    engine::GameObject* Instantiate(std::string_view loaderName, engine::Transform* parent);
    // Makes this the source behind PrefabSource::Create; it must outlive that use.
    void Install();

private:
    const TextAssetSource& assets_;
    std::map<std::string, std::shared_ptr<const engine::Template>, std::less<>> cache_;
};

}  // namespace kestova
