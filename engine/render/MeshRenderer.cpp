/*
 * Turns the mesh of the MeshFilter on the same object into one draw item, moved to world space
 * with z dropped.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void MeshRenderer::Collect(RenderQueue& queue) const {
    const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    if (filter == nullptr) return;
    const Mesh& mesh = filter->mesh;
    const int count = static_cast<int>(mesh.vertices.size());
    // Checked before BeginItem, so a bad index leaves no half-filled item in the queue.
    for (int index : mesh.triangles) {
        if (index < 0 || index >= count) return;  // a broken mesh draws nothing
    }
    if (mesh.triangles.empty()) return;
    DrawItem& item = BeginItem(queue);
    const Mat4 m = transform().localToWorld();
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vec3 p = m.MultiplyPoint(mesh.vertices[i]);
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        item.vertices.push_back({{p.x, p.y}, {0, 0}, c});
    }
    // The indices carry over unchanged because the loop above adds one vertex per mesh vertex, in
    // the same order.
    item.indices = mesh.triangles;
}

}  // namespace engine

namespace engine {

KESTOVA_DEFINE_COMPONENT(MeshFilter);
KESTOVA_DEFINE_COMPONENT(MeshRenderer, Field("sortingOrder", &MeshRenderer::sortingOrder));

}  // namespace engine
