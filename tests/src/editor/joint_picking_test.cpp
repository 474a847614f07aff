/*
 * Casts one ray through a row of boxes and checks which object a press selects, with and without
 * the rig, from the same set of hits. The tests switch boxes off and cast again to see what the
 * next candidate is. Selection gives way to gizmo rings, while the hand-state pick looks past
 * them. A separate test covers the labels that add to a number in an input field.
 */
#include "src/editor/joint_picking.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/input_field.h"
#include "src/editor/rotational_label.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using engine::GameObject;
using engine::Vector3;
namespace P = bw::JointPicking;

constexpr int kQuietLayer = 13;

/// Along the z axis, front to back: a layer-10 screen, a ring "Y", a bone with a mesh child, a rig handle,
/// a ring "X". Every picking collider is on a layer that collides with nothing.
class PickingWorld : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Ignoring collisions does not hide a layer from raycasts, which is why Hits still finds
        // the boxes on it.
        for (int layer = 0; layer < 32; ++layer)
            engine::Physics::IgnoreLayerCollision(kQuietLayer, layer, true);
        screen = Box("Screen", 0, 10);
        ringFront = Box("Y", 1, kQuietLayer);
        GameObject* bone = GameObject::Create("SHOULDER_RIGHT");
        // The collider sits on the mesh and not on the bone, so a hit has to be led back to the
        // parent, whose name the tests expect.
        boneMesh = Box("MeshUpperArm", 2, 0);
        boneMesh->transform()->SetParent(bone->transform(), true);
        handle = Box("WristRightTarget", 3, kQuietLayer);
        handle->SetTag("Rig");
        ringBack = Box("X", 4, kQuietLayer);
    }
    GameObject* Box(const char* name, float z, int layer) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(Vector3(0, 0, z));
        g->SetLayer(layer);
        // The boxes are 0.2 deep and 1 apart, so they never overlap and their order along the ray
        // is clear.
        g->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.2f));
        return g;
    }
    // Casts anew on every call, so a box switched off between two calls is missing from the next
    // result.
    static std::vector<engine::RaycastHit> Hits() {
        return engine::Physics::RaycastAll(Vector3(0, 0, -5), Vector3::forward, engine::Physics::kInfinity,
                                           engine::Physics::AllLayers);
    }
    GameObject *screen = nullptr, *ringFront = nullptr, *boneMesh = nullptr, *handle = nullptr,
               *ringBack = nullptr;
};

TEST_F(PickingWorld, RingsAnywhereOnTheRayTakeThePressFromBones) {
    ASSERT_EQ(Hits().size(), 5u);
    P::Pick pick = P::PickForSelection(Hits(), false);
    EXPECT_TRUE(pick.axis);
    EXPECT_EQ(pick.picked, nullptr);
    // Of the two rings on the ray the nearer one wins, Y at z 1 before X at z 4.
    EXPECT_EQ(P::PickAxis(Hits()), ringFront);

    ringFront->SetActive(false);
    pick = P::PickForSelection(Hits(), false);
    EXPECT_TRUE(pick.axis) << "a ring behind the bone";
    EXPECT_EQ(P::PickAxis(Hits()), ringBack);

    ringBack->SetActive(false);
    pick = P::PickForSelection(Hits(), false);
    EXPECT_FALSE(pick.axis);
    ASSERT_NE(pick.picked, nullptr);
    EXPECT_EQ(pick.picked->name(), "SHOULDER_RIGHT") << "the mesh's bone, past the layer-10 screen";
}

// With the rig, hits are judged from front to back until a ring or a handle decides. With the
// front ring off, the handle at z 3 comes before the ring at z 4; with it on again, the ring at z
// 1 comes first.
TEST_F(PickingWorld, WithTheRigTheFirstHandleEndsTheSearch) {
    ringFront->SetActive(false);
    P::Pick pick = P::PickForSelection(Hits(), true);
    EXPECT_EQ(pick.picked, handle) << "the bone before it is passed over, the ring behind it never seen";
    EXPECT_FALSE(pick.axis);
    ringFront->SetActive(true);
    EXPECT_TRUE(P::PickForSelection(Hits(), true).axis);
    handle->SetActive(false);
    EXPECT_EQ(P::PickForSelection(Hits(), true).picked, nullptr);
}

// The ring at z 1 lies in front of both the bone and the handle and still blocks neither.
TEST_F(PickingWorld, RightClickIgnoresRings) {
    EXPECT_EQ(P::PickForHandState(Hits(), false)->name(), "SHOULDER_RIGHT");
    EXPECT_EQ(P::PickForHandState(Hits(), true), handle);
    boneMesh->SetActive(false);
    handle->SetActive(false);
    EXPECT_EQ(P::PickForHandState(Hits(), false), nullptr) << "rings and the screen are no bones";
}

TEST_F(PickingWorld, RotationalLabelsAddToTheirFieldThroughItsChangeEvent) {
    GameObject* g = GameObject::Create("XLabel");
    auto* field = g->AddComponent<engine::InputField>();
    auto* label = g->AddComponent<bw::RotationalLabel>();
    label->inputField = field;
    std::vector<std::string> changes;
    field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    const struct {
        const char* text;
        double add;
        const char* expected;
    } cases[] = {
        {"12.5", 2, "14.5"}, {"-3", -4.25, "-7.25"}, {"abc", 3, "3"}, {"", -1, "-1"}, {"7x", 1, "1"}};
    for (const auto& c : cases) {
        // Set without an event, so the five recorded changes come from AddToValue alone, one for
        // each case.
        field->SetTextWithoutNotify(c.text);
        label->AddToValue(c.add);
        EXPECT_EQ(field->text(), c.expected) << c.text;
    }
    EXPECT_EQ(changes.size(), 5u);
}

}  // namespace
}  // namespace bwtest
