/*
 * Checks the fighter's material swap, its see-through doubles and the rig that moves two hands as
 * one. The appearance tests build their objects under an inactive root, fill in the component
 * fields and only then activate it, since the components act on activation and need those fields
 * by then. The rig tests share a fixture that places two hands and a target and initialises the
 * rig, after which they call it directly. No test here steps frames itself, so the results must be
 * in place as soon as the calls return.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "src/core/preference_store.h"
#include "src/fighter/alternative_materials.h"
#include "src/fighter/ik_joint.h"
#include "src/fighter/player_health.h"
#include "src/fighter/transparent_player.h"
#include "src/fighter/two_hand_position_rig.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// With filter false the piece has a renderer but no mesh, the case that the doubles test needs for
// a bone with nothing to copy.
GameObject* Piece(const std::string& name, engine::Transform* parent, bool filter = true) {
    GameObject* go = GameObject::Create(name, parent);
    if (filter) go->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Primitives::Box());
    go->AddComponent<engine::MeshRenderer>();
    return go;
}

class AppearanceTest : public EngineTest {};

TEST_F(AppearanceTest, AlternativeMaterialsOnlyWithThePreferenceOne) {
    auto player = std::make_shared<engine::Material>("Standard");
    auto ball = std::make_shared<engine::Material>("Unlit/Color");
    for (const char* pref : {"", "0", "1"}) {
        SCOPED_TRACE(pref);
        // An empty entry leaves the preference untouched. The loop never clears what it has set,
        // so such an entry has to come before the others.
        if (*pref) bw::PreferenceStore::SetString("AlternativeShaders", pref);
        GameObject* root = GameObject::Create("Fighter");
        // Kept inactive until the materials are assigned, so the swap does not run with empty
        // fields.
        root->SetActive(false);
        GameObject* arm = Piece("ARM_Left", root->transform());
        // Nested below the arm, so the swap has to reach deeper than the root's direct children.
        // The ball and the motor both expect the ball material, and the arm expects the player's.
        GameObject* hipBall = Piece("HipBall", arm->transform());
        GameObject* motor = Piece("KneeMotor", root->transform());
        // Stands outside the fighter, so only the list given to AlternativeMaterials can reach it.
        GameObject* wall = Piece("Wall", nullptr);
        auto* swap = root->AddComponent<bw::AlternativeMaterialsPlayer>();
        swap->playerMaterial = player;
        swap->ballMaterial = ball;
        auto* scene = root->AddComponent<bw::AlternativeMaterials>();
        scene->materials.push_back({engine::Ref<GameObject>(wall), ball});
        root->SetActive(true);
        const bool on = std::string(pref) == "1";
        // Comparing with the flag tests both directions: the material must be swapped when the
        // preference is 1 and must not be swapped otherwise.
        EXPECT_EQ(arm->GetComponent<engine::MeshRenderer>()->sharedMaterial() == player, on);
        EXPECT_EQ(hipBall->GetComponent<engine::MeshRenderer>()->sharedMaterial() == ball, on);
        EXPECT_EQ(motor->GetComponent<engine::MeshRenderer>()->sharedMaterial() == ball, on);
        EXPECT_EQ(wall->GetComponent<engine::MeshRenderer>()->sharedMaterial() == ball, on);
        engine::DestroyImmediate(root);
        // The wall has no parent, so destroying the root does not take it along.
        engine::DestroyImmediate(wall);
    }
}

TEST_F(AppearanceTest, SeeThroughDoublesSitOnLayer18WithTheRenderersPoseAndMesh) {
    // Registered before the fighter is activated, because the doubler finds its template by this
    // name. The filter starts without a mesh, so any mesh found on a double was given to it.
    engine::Templates::Register("Test/SeeThrough", [] {
        GameObject* go = GameObject::Create("SeeThrough");
        go->AddComponent<engine::MeshFilter>();
        go->AddComponent<engine::MeshRenderer>();
        return go;
    });
    GameObject* fighter = GameObject::Create("Fighter");
    fighter->SetActive(false);
    GameObject* body = GameObject::Create("Physical", fighter->transform());
    GameObject* torso = Piece("SPINE1", body->transform());
    // Position, rotation and an uneven scale are all away from their defaults, so a double that
    // missed one of them would show it.
    torso->transform()->SetPosition(Vector3(1, 2, 3));
    torso->transform()->SetRotation(Quaternion::Euler(10, 20, 30));
    torso->transform()->SetLocalScale(Vector3(0.5f, 2, 1));
    GameObject* hidden = Piece("KNEE_LEFT", body->transform());
    // A disabled renderer and, below, one without a mesh filter are the two cases that must get no
    // double.
    hidden->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    GameObject* bare = Piece("NECK", body->transform(), false);
    auto* health = fighter->AddComponent<bw::PlayerHealth>();
    health->physicalPlayer = engine::Ref<GameObject>(body);
    auto* doubler = fighter->AddComponent<bw::TransparentPlayer>();
    doubler->seeThroughTemplate = "Test/SeeThrough";
    doubler->playerHealth = engine::Ref<bw::PlayerHealth>(health);
    fighter->SetActive(true);

    // The double is drawn in the torso's place, while the torso goes on casting the shadow. The
    // two pieces that were passed over keep their normal mode.
    EXPECT_EQ(torso->GetComponent<engine::MeshRenderer>()->shadowCastingMode,
              engine::ShadowCastingMode::ShadowsOnly);
    EXPECT_EQ(hidden->GetComponent<engine::MeshRenderer>()->shadowCastingMode, engine::ShadowCastingMode::On);
    EXPECT_EQ(bare->GetComponent<engine::MeshRenderer>()->shadowCastingMode, engine::ShadowCastingMode::On);
    std::vector<GameObject*> doubles;
    // Only direct children are searched, so a double must sit beside its bone under the body.
    // Having the same parent is also what makes the local scales comparable further down.
    for (int i = 0; i < body->transform()->childCount(); ++i) {
        GameObject* c = body->transform()->GetChild(i)->gameObject();
        if (c->layer() == bw::TransparentPlayer::kSeeThroughLayer) doubles.push_back(c);
    }
    // Stops the test here if the count is wrong, since the next line reads the first entry.
    ASSERT_EQ(doubles.size(), 1u);
    engine::Transform* d = doubles[0]->transform();
    EXPECT_NEAR(Vector3::Distance(d->position(), Vector3(1, 2, 3)), 0, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(d->rotation(), torso->transform()->rotation()), 0, 1e-2f);
    EXPECT_EQ(d->localScale(), Vector3(0.5f, 2, 1));
    // The same mesh object is shared, not an equal copy.
    EXPECT_EQ(doubles[0]->GetComponent<engine::MeshFilter>()->sharedMesh(),
              torso->GetComponent<engine::MeshFilter>()->sharedMesh());
}

/// Two hands below a wrist-holder, the rig's target beside them.
class TwoHandRigTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* arms = GameObject::Create("Arms");
        hand1 = GameObject::Create("WRIST_RIGHT", arms->transform())->transform();
        hand2 = GameObject::Create("WRIST_LEFT", arms->transform())->transform();
        hand1->SetPosition(Vector3(0, 1, 0.3f));
        hand2->SetPosition(Vector3(0.1f, 1.2f, 0.5f));
        hand1->SetRotation(Quaternion::Euler(0, 45, 0));
        GameObject* holder = GameObject::Create("Rigs");
        target = GameObject::Create("Target", holder->transform())->transform();
        rig = GameObject::Create("TwoHandRig")->AddComponent<bw::TwoHandPositionRig>();
        rig->boneBase = engine::Ref<engine::Transform>(hand1);
        rig->boneBase2 = engine::Ref<engine::Transform>(hand2);
        rig->target = engine::Ref<engine::Transform>(target);
        // Called once the bones and the target are assigned, as they were still empty when the
        // component was added.
        rig->Initialize();
    }
    // One NaN or infinite component is enough to spoil a rotation, so all four are tested.
    static bool Finite(const Quaternion& q) {
        return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    }
    engine::Transform *hand1 = nullptr, *hand2 = nullptr, *target = nullptr;
    bw::TwoHandPositionRig* rig = nullptr;
};

TEST_F(TwoHandRigTest, TargetSitsBetweenTheHandsLookingAcross) {
    rig->CalculateTargetPosition();
    // The midpoint of the two hands: (0 + 0.1) / 2, (1 + 1.2) / 2 and (0.3 + 0.5) / 2.
    EXPECT_NEAR(Vector3::Distance(target->position(), Vector3(0.05f, 1.1f, 0.4f)), 0, 1e-5f);
    const Vector3 across = (hand2->position() - hand1->position()).normalized();
    // Look along d, then a quarter turn about x: the target's up axis runs from the first hand to the second.
    EXPECT_NEAR(Vector3::Distance(target->up(), across), 0, 1e-4f);
}

TEST_F(TwoHandRigTest, SeatingHangsBothHandsUnderTheTargetAndReseatingRecentres) {
    rig->SetActive(true);
    EXPECT_TRUE(rig->gameObject()->activeSelf());
    // The target's y axis runs through both hands, so once they hang under it only their local y
    // may differ from zero.
    for (engine::Transform* h : {hand1, hand2}) {
        EXPECT_EQ(h->parent(), target);
        EXPECT_NEAR(h->localPosition().x, 0, 1e-5f);
        EXPECT_NEAR(h->localPosition().z, 0, 1e-5f);
    }
    target->SetPosition(target->position() + Vector3(0, 0.5f, 0));
    // Hand 1 started at height 1, so 1.5 also shows that seating did not move it in the world.
    EXPECT_NEAR(hand1->position().y, 1.5f, 1e-4f) << "dragging the target moves the hands";

    rig->SetActive(false);
    // Released hands go to the target's own parent and not back to the object they first hung
    // under.
    EXPECT_EQ(hand1->parent(), target->parent());
    // Moving one hand by 0.4 shifts the midpoint by 0.2, so a rig that kept its old centre would
    // fail below. The midpoint is taken before seating, when both hands are still free.
    hand2->SetPosition(hand2->position() + Vector3(0.4f, 0, 0));
    const Vector3 mid = (hand1->position() + hand2->position()) * 0.5f;
    rig->SetActive(true);
    EXPECT_NEAR(Vector3::Distance(target->position(), mid), 0, 1e-4f);
    for (engine::Transform* h : {hand1, hand2}) {
        EXPECT_NEAR(h->localPosition().x, 0, 1e-5f);
        EXPECT_NEAR(h->localPosition().z, 0, 1e-5f);
    }
}

TEST_F(TwoHandRigTest, HandsInOnePlaceKeepAFiniteRotation) {
    // With no distance between the hands there is no direction to look along, and a plain
    // normalise and look could fill the rotations with NaN.
    hand2->SetPosition(hand1->position());
    rig->SetActive(true);
    EXPECT_TRUE(Finite(target->rotation()));
    EXPECT_TRUE(Finite(hand1->rotation()));
    EXPECT_TRUE(Finite(hand2->rotation()));
    bw::IKJoint joint{engine::Ref<engine::Transform>(hand1), 0.3f};
    EXPECT_EQ(joint.transform.get(), hand1);
}

}  // namespace
}  // namespace bwtest
