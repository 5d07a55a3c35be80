#include <gtest/gtest.h>

#include <vector>

#include "engine/render/SdlBackend.h"

namespace kestova::testing {
namespace {

// Two textured quads side by side, as the slices of a stretched picture are drawn: the first from `left` to
// `edge`, the second from `edge` to `right`, rows 2 to 14.
void DrawSlices(engine::SdlBackend& backend, engine::TextureId texture, float left, float edge, float right) {
    const engine::Rgba8 white{255, 255, 255, 255};
    std::vector<engine::DrawVertex> vertices;
    std::vector<int> indices;
    for (auto [x0, x1] : {std::pair{left, edge}, std::pair{edge, right}}) {
        const int first = int(vertices.size());
        vertices.push_back({x0, 2.3f, 0, 0, white});
        vertices.push_back({x1, 2.3f, 1, 0, white});
        vertices.push_back({x1, 13.6f, 1, 1, white});
        vertices.push_back({x0, 13.6f, 0, 1, white});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(first + i);
    }
    engine::DrawBatch batch;
    batch.texture = texture;
    batch.vertices = vertices;
    batch.indices = indices;
    backend.Draw(batch);
}

TEST(SdlBackend, SlicesMeetingAtAFractionalEdgeLeaveNoSeam) {
    struct Case {
        float left, edge, right;
    };
    for (const Case& c : {Case{2.0f, 20.5f, 40.0f}, Case{2.3f, 20.25f, 40.6f}, Case{1.7f, 19.75f, 41.2f},
                          Case{2.5f, 21.4f, 39.5f}}) {
        SCOPED_TRACE(c.edge);
        auto backend = engine::SdlBackend::Create({"seams", {48, 16}, true});
        ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
        const engine::TextureId texture = backend->CreateTexture(engine::Image(4, 4, {255, 255, 255, 255}));
        ASSERT_NE(texture, 0u);
        backend->Clear({0, 0, 0, 255});
        DrawSlices(*backend, texture, c.left, c.edge, c.right);
        const engine::Image frame = backend->ReadPixels();
        ASSERT_EQ(frame.width(), 48);
        for (int x = 3; x < 39; ++x) EXPECT_EQ(frame.GetPixel(x, 8).r, 255) << "column " << x;
    }
}

}  // namespace
}  // namespace kestova::testing
