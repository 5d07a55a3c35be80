// Small records of the level file: spawn entries, tags, multi-cell objects and page centres.
#pragma once

#include <string>
#include <vector>

namespace kestova {

// A piece name with a weight: a relative chance in a spawn table, a count in the goals.
struct ElementConfig {
    std::string prefabName;
    int weight = 0;
    bool operator==(const ElementConfig&) const = default;
};

// A tag for one name of a cell; the entry named "prefabs" holds a scripted spawn queue.
struct TagConfig {
    std::string prefabName;
    std::string tag;
    bool operator==(const TagConfig&) const = default;
};

// A cell or piece name with its overlays, bottom first.
struct BaseConfig {
    std::string prefabName;
    std::vector<std::string> extras;
    bool operator==(const BaseConfig&) const = default;
};

// An object laid over a rectangle of cells, or a "center_" page-view marker.
struct AdditionalConfig {
    std::string fileName;
    int row = 0;
    int col = 0;
    int width = 0;
    int height = 0;
    bool operator==(const AdditionalConfig&) const = default;
};

// The centre of one page view in cell coordinates; a half lies between two cells.
struct BoardCenter {
    float row = 0;
    float col = 0;
    bool operator==(const BoardCenter&) const = default;
};

}  // namespace kestova
