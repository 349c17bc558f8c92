#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "services/ServicesTestKit.h"

namespace {

class SkinCatalogueContentTest : public servicestest::ServicesFixture {};

// The colour covering most of the surface is the car's paint.
platform::Color Paint(const platform::Mesh& mesh) {
    std::map<std::tuple<float, float, float>, float> area;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        area[{a.color.r, a.color.g, a.color.b}] +=
            platform::Vector3::Cross(b.position - a.position, c.position - a.position).magnitude() * 0.5f;
    }
    auto best = area.begin();
    for (auto it = area.begin(); it != area.end(); ++it)
        if (it->second > best->second) best = it;
    return {std::get<0>(best->first), std::get<1>(best->first), std::get<2>(best->first)};
}

TEST_F(SkinCatalogueContentTest, SixOrMoreDistinctCarsOnARisingPriceCurve) {
    const platform::GameObject* services = platform::Content::Template("Services");
    ASSERT_NE(services, nullptr);
    const auto* container = services->GetComponent<Tolvane::SkinContainer>();
    ASSERT_NE(container, nullptr);
    const auto& skins = container->SkinInforContainers();
    ASSERT_GE(skins.size(), 6u);
    EXPECT_EQ(skins[0]->SkinPrice(), 0);

    std::set<std::tuple<float, float, float>> paints;
    std::set<std::tuple<float, float, float>> shapes;
    int previousPrice = -1;
    for (const auto& ref : skins) {
        const SkinController& skin = *ref;
        SCOPED_TRACE(skin.skinName);
        EXPECT_GT(skin.SkinPrice(), previousPrice);
        previousPrice = skin.SkinPrice();

        const platform::MeshRenderer* body = skin.GetMeshFilter(0);
        ASSERT_TRUE(body && body->mesh);
        EXPECT_EQ(skin.GetMeshRender(0), body);
        EXPECT_NE(skin.Material(), nullptr);
        const platform::Bounds b = body->mesh->bounds();
        // About 1.2 wide, 1 high, 2 long, standing on its origin, centred across.
        EXPECT_NEAR(b.size().x, 1.2f, 0.1f);
        EXPECT_NEAR(b.size().y, 0.9f, 0.2f);
        EXPECT_NEAR(b.size().z, 2.05f, 0.25f);
        EXPECT_NEAR(b.min().y, 0.f, 1e-3f);
        EXPECT_NEAR(b.center.x, 0.f, 1e-3f);
        shapes.insert({b.size().x, b.size().y, b.size().z});
        const platform::Color paint = Paint(*body->mesh);
        paints.insert({paint.r, paint.g, paint.b});

        // Trails run from the rear wheels, one each side.
        EXPECT_LT(skin.LeftTrailPos().x, 0.f);
        EXPECT_GT(skin.RightTrailPos().x, 0.f);
        EXPECT_LT(skin.LeftTrailPos().z, 0.f);
        EXPECT_EQ(skin.LeftTrailPos().z, skin.RightTrailPos().z);
    }
    EXPECT_EQ(paints.size(), skins.size());
    EXPECT_EQ(shapes.size(), skins.size());
}

}  // namespace
