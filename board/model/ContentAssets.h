// Asset source over the bundle sources under content/bundles/<bundle>/, read straight from the content tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "board/model/TextAssetSource.h"

namespace kestova {

class ContentAssets : public TextAssetSource {
public:
    // Indexes every file under <contentDir>/bundles/*/ by its path inside its bundle. Names are
    // only ever looked up in that index, never turned into file paths.
    explicit ContentAssets(const std::filesystem::path& contentDir);

    std::optional<std::string> FindText(std::string_view loaderName) const override;
    // Loader names of every indexed asset whose name starts with `prefix` (lower case), sorted.
    std::vector<std::string> NamesUnder(std::string_view prefix) const;

    // The game content folder: KESTOVA_CONTENT_DIR, else the one beside the program or the build's.
    static std::filesystem::path DefaultContentDir();

    struct File {
        std::string name;  // lower case, inside its bundle: "sprites/pieces/apple.png"
        std::string path;  // where it is on disk
    };

private:
    std::vector<File> files_;  // sorted by name, one file per name
};

}  // namespace kestova
