// Texts of the road's screens: the "NormalRegions" table and the labels that show them.
#pragma once

#include <string>

namespace engine {
class Transform;
}

namespace kestova::RoadText {

std::string Get(const std::string& key);
// "ui_{type}_Level" formatted with the level.
std::string LevelTitle(const std::string& type, int level);
// The text of the label at `path`, when found.
void Set(engine::Transform& root, const std::string& path, const std::string& text);
// A rich-text label shows its icon at "<img>"; a plain one shows the words only.
void SetRich(engine::Transform& root, const std::string& path, const std::string& text);

}  // namespace kestova::RoadText
