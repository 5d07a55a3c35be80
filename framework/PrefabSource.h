// The seam through which the framework makes objects from templates found by name.
#pragma once

#include <functional>
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kestova {

class PrefabSource {
public:
    using Instantiate =
        std::function<engine::GameObject*(const std::string& name, engine::Transform* parent)>;
    // The asset loader installs itself here.
    static void Install(Instantiate instantiate);
    // The new object, or nullptr (logged) when no template has that name.
    static engine::GameObject* Create(const std::string& name, engine::Transform* parent = nullptr);
    // Logs `text` as an error unless it has been logged since the last Install: a missing template
    // that every spawn asks for again is reported once a run, not once a frame.
    static void LogErrorOnce(const std::string& text);
};

}  // namespace kestova
