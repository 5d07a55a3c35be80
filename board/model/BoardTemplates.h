// Where board code finds object templates by loader name (the asset loader, or a stand-in in tests).
#pragma once

#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kestova {

class TemplateSource {
public:
    virtual ~TemplateSource() = default;
    // An instance of the named template under `parent` (local placement kept), or none when missing.
    virtual engine::GameObject* Instantiate(std::string_view loaderName, engine::Transform* parent) = 0;
};

// The source in use; none until the game or a test sets one. Not owned.
class BoardTemplates {
public:
    static TemplateSource* Get();
    static void Set(TemplateSource* source);
    static engine::GameObject* Instantiate(std::string_view loaderName, engine::Transform* parent);
};

}  // namespace kestova
