// Finds a text asset (level file, template, configuration) by its loader name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestova {

class TextAssetSource {
public:
    virtual ~TextAssetSource() = default;
    // The asset's text, or none when no asset has that name. A name without extension means a
    // template (".prefab").
    virtual std::optional<std::string> FindText(std::string_view loaderName) const = 0;
};

}  // namespace kestova
