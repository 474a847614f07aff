/*
 * Runs one fighter's life from set-up to death. Awake and Start record the full blood pool and
 * register the fighter; after that Update moves the vignette and checks for a fall, while a timer
 * drains blood once bleeding has begun. Blood loss and outside callers go through Die, a fall goes
 * straight to HandleDeath, and both depend on the alive flag to let a death through once. The rest
 * sets up body modes, cameras, the name label, the custom texture and the colliders for picking in
 * the move editor.
 */
#include "src/fighter/player_health.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture_2d.h"
#include "src/core/generic.h"
#include "src/core/settings_helper.h"
#include "src/fighter/ball_movement.h"
#include "src/fighter/grabbable.h"
#include "src/fighter/joint_strength.h"
#include "src/fighter/navigation_layers.h"
#include "src/fighter/player_animator.h"

namespace bw {

// The records are stored before the placement service is asked, so they are kept even when no
// service exists.
void PlayerHealth::SetEquipment(const std::vector<EquippedEquipment>& equipment, bool multiplayerSpawn) {
    currentlyEquippedEquipment = equipment;
    if (IEquipmentPlacement* placement = FighterServices::equipmentPlacement.get())
        placement->SetEquipment(*this, equipment, multiplayerSpawn);
}

// --- Creation and start.

void PlayerHealth::Awake() {
    // Must happen before any blood is lost, because the vignette divides by this value.
    maxBloodAmount = bloodAmount;
    if (!FighterServices::NetworkActive()) HidePlayerName();
    if (onlyPhysicalByDefault) OnlyPhysical();
    IgnoreCollisionPairs();
}

// The client flag is set before the fighter becomes alive and is registered, so a network client
// never decides a death itself. The texture is applied before the early return, so fighters
// without an active physical body get it too.
void PlayerHealth::Start() {
    InitializeMultiplayer();
    if (FighterServices::NetworkClientOnly()) disableLocalLogic = true;
    alive = true;
    InitTexture();
    // Lobby, preview and editor fighters show only their animated body and are registered nowhere.
    if (!physicalPlayer || !physicalPlayer->activeInHierarchy()) return;
    // When no such object or component is found, a gameMaster that was already assigned stays in
    // use.
    if (engine::GameObject* referee = engine::GameObject::Find("GameMaster"))
        if (auto* found = referee->GetComponent<IGameMaster>()) gameMaster = found;
    if (gameMaster) gameMaster->RegisterPlayer(*this);
    if (FighterServices::replayRecorder) FighterServices::replayRecorder->AddPlayerHealthToRecording(*this);
    if (FighterServices::coreManager) FighterServices::coreManager->RegisterPlayerHealth(*this);
}

void PlayerHealth::InitializeMultiplayer() {
    // An input manager that is already linked means the controllers were set up earlier, so the
    // call can be repeated.
    if (!FighterServices::NetworkClientActive() || multiplayerInputManager) return;
    // An id of 0 is treated as an object the network does not know, and no controller is linked to
    // it.
    if (FighterServices::network->NetworkIdOf(*gameObject()) != 0)
        FighterServices::network->InitPlayerHealthOnControllers(*this);
}

void PlayerHealth::IgnoreCollisionPairs() {
    for (const IgnoreColliderPair& pair : ignoreColliderPairs)
        if (pair.collider1 && pair.collider2)
            engine::Physics::IgnoreCollision(pair.collider1.get(), pair.collider2.get(), true);
}

// --- Each frame.

void PlayerHealth::Update() {
    UpdateBloodVignette();
    if (engine::TextMesh* label = playerNameTextMesh.get())
        if (label->gameObject()->activeInHierarchy())
            if (engine::Camera* camera = engine::Camera::main()) {
                label->transform()->LookAt(camera->transform()->position());
                // LookAt turns the label's forward axis to the camera; the half turn makes it
                // point away, so the text is not seen mirrored.
                label->transform()->Rotate(engine::Vector3(0.0f, 180.0f, 0.0f));
            }
    CheckForFallingDeath();
}

void PlayerHealth::CheckForFallingDeath() {
    if (disableLocalLogic || !physicalPlayer || !physicalPlayer->activeInHierarchy() || !cameraPositionPoint)
        return;
    // The comparison is strict: at -10.0 the fighter lives, at -10.1 it dies. HandleDeath does not
    // test alive itself, so without the test here the death would run again on every frame of the
    // fall.
    if (cameraPositionPoint->transform()->position().y < kFallHeight && alive) HandleDeath(DeathReason::Fall);
}

void PlayerHealth::UpdateBloodVignette() {
    // A fighter that never bled keeps its vignette value untouched, even when it dies.
    if (!bleeding || !playerCameraEffects) return;
    float v = playerCameraEffects->vignetteValue;
    if (alive) {
        // The target is the share of blood lost: with 1.5 left of 2.0 it is 0.25.
        const float target = 1.0f - float(bloodAmount / maxBloodAmount);
        // The step is a share of the remaining gap: a frame of 0.02 s closes 20 percent of it. The
        // clamp keeps frames longer than 0.1 s from overshooting the target.
        const float t = engine::Mathf::Clamp(engine::Time::deltaTime() * 10.0f, 0.0f, 1.0f);
        v = v + (target - v) * t;
    } else {
        // The fade uses unscaled time, so slow motion or a pause does not stretch it. It starts
        // from the value saved at death: with 0.8 saved and a fadeOutTime of 1, the value after
        // 0.25 s is 0.6. A fadeOutTime of 0 goes to the else branch, so the division is never
        // reached.
        const float now = float(engine::Time::unscaledTime());
        if (now < localUnscaledDeathTime + fadeOutTime)
            v = maxBloodlossVignetteValue *
                (1.0f - engine::Mathf::Clamp((now - localUnscaledDeathTime) / fadeOutTime, 0.0f, 1.0f));
        else
            v = 0.0f;
    }
    SetVignetteValue(v);
}

void PlayerHealth::SetVignetteValue(float value) {
    if (PlayerCameraEffects* effects = playerCameraEffects.get()) effects->vignetteValue = value;
}

// --- Bleeding.

void PlayerHealth::StartBleeding() {
    if (bleeding) return;
    bleeding = true;
    // The first step runs at once and may already empty the pool; then no timer is started.
    if (!DoBleed()) return;
    // The timer cancels itself through bleedTimer_ when a step reports the end. The interval is
    // read here once, so a later change of bleedTick alters the blood taken per step but not the
    // pace.
    bleedTimer_ = timers().Every(bleedTick, bleedTick, [this] {
        if (!DoBleed()) timers().Cancel(bleedTimer_);
    });
}

bool PlayerHealth::DoBleed() {
    // Scaling by the tick keeps the loss per second independent of the step length: a bleedAmount
    // of 0.5 with a tick of 0.1 takes 0.05 per step, so a pool of 2.0 lasts about four seconds.
    // bleedAmount is read anew each step, so further wounds speed up a running loop.
    bloodAmount = bloodAmount - bleedAmount * double(bleedTick);
    if (bloodAmount < 0.0) {
        // Die ignores a fighter that is already dead, so a loop still running after another kind
        // of death ends here without a second one.
        Die(DeathReason::Bleedout);
        return false;
    }
    return true;
}

// --- Death.

void PlayerHealth::Die(DeathReason reason) {
    if (alive) HandleDeath(reason);
}

// Callers must check alive first. The shared part runs before everything else because it clears
// alive, which makes any Die call triggered by the later steps do nothing, and because it stores
// the reason passed on to the referee.
void PlayerHealth::HandleDeath(DeathReason reason) {
    if (disableLocalLogic) return;
    HandleClientDeath(reason);
    if (engine::GameObject* obstacle = navigationObstacle.get())
        if (obstacle->activeSelf()) obstacle->SetActive(false);
    timers().After(kHandsReleaseDelay, [this] { HandleHandsOnDeath(); });
    if (PlayerAnimator* animator = playerAnimator.get()) {
        for (FighterJoint& joint : animator->FighterJoints)
            if (JointStrength* strength = joint.jointStrength.get()) strength->SetStrengthPercent(1.0f);
        animator->ClearRunningSingleMoves();
    }
    if (engine::ConfigurableJoint* ball = ballHolderjoint.get()) {
        // The copied drive keeps its other settings and loses only its spring, so nothing turns
        // the pelvis back to the animated pose. The same copy serves both angular drives.
        engine::JointDrive limp = ball->angularXDrive();
        limp.positionSpring = 0.0f;
        ball->SetAngularXDrive(limp);
        ball->SetAngularYZDrive(limp);
        // The sphere is reached through the joint, so it has to be switched off before the joint
        // is destroyed.
        if (engine::Rigidbody* sphere = ball->connectedBody()) sphere->gameObject()->SetActive(false);
        ball->SetEnabled(false);
        engine::Destroy(ball);
        ballHolderjoint.reset();
    }
    if (gameMaster) gameMaster->InformPlayerDeath(*this, deathReason, nullptr);
    if (playerInputManager) playerInputManager->HandlePlayerDeath();
    SetupFreeCamera();
}

// Does not look at disableLocalLogic, so a network client can run it for a death decided
// elsewhere.
void PlayerHealth::HandleClientDeath(DeathReason reason) {
    alive = false;
    deathReason = reason;
    localUnscaledDeathTime = float(engine::Time::unscaledTime());
    for (const engine::Ref<IBleedableOrgan>& organ : bleedableOrgans)
        if (organ) organ->StopDestroyEffect();
    if (FighterServices::replayRecorder)
        FighterServices::replayRecorder->RecordPlayerDeath(*this, deathReason);
    // Saved because the fade overwrites the live value every frame and needs a fixed starting
    // point.
    if (playerCameraEffects) maxBloodlossVignetteValue = playerCameraEffects->vignetteValue;
    HidePlayerName();
}

void PlayerHealth::HandleHandsOnDeath() {
    Hand* left = leftHand.get();
    Hand* right = rightHand.get();
    if (!left || !right) return;
    Hand* first = left;
    Hand* second = right;
    // When both hands hold one item and the left is its primary hand, the right lets go first. In
    // every other case left before right is already correct, including a shared item whose primary
    // hand is the right.
    if (left->currentlyGrabbedItem && left->currentlyGrabbedItem.get() == right->currentlyGrabbedItem.get() &&
        left->IsPrimaryHoldingHand()) {
        first = right;
        second = left;
    }
    first->SetHandState(HandState::NoHold);
    second->SetHandState(HandState::NoHold);
}

void PlayerHealth::SetupFreeCamera() {
    if (playerCamera && multiplayerInputManager) multiplayerInputManager->SetupBasicCameraControls();
}

// --- Body modes.

void PlayerHealth::OnlyPhysical() {
    PlayerAnimator* animator = playerAnimator.get();
    if (!animator) return;
    engine::GameObject* animated = animator->gameObject();
    engine::Transform* t = animated->transform();
    const engine::Vector3 p = t->position();
    // The animated body is moved and its renderers disabled, but its object stays active so that
    // the animator keeps running. Only the height changes; x and z are kept.
    t->SetPosition(engine::Vector3(p.x, -100.0f, p.z));
    for (engine::MeshRenderer* r : animated->GetComponentsInChildren<engine::MeshRenderer>(true))
        r->SetEnabled(false);
    // Equipment on the animated body is switched off as whole objects, unlike the body, since only
    // the physical copies should act.
    for (IEquipmentItem* item : animated->GetComponentsInChildren<IEquipmentItem>(true))
        if (auto* c = dynamic_cast<engine::Component*>(item)) c->gameObject()->SetActive(false);
}

void PlayerHealth::OnlyAnimation() {
    if (engine::GameObject* physical = physicalPlayer.get()) physical->SetActive(false);
}

void PlayerHealth::SetAnimatedPlayerVisible(bool visible) {
    if (PlayerAnimator* animator = playerAnimator.get()) animator->gameObject()->SetActive(visible);
}

// --- Cameras.

ICameraFollow* PlayerHealth::SetupSmoothCameraFollow(engine::Camera* camera) {
    if (!camera) camera = engine::Camera::main();
    if (!camera) return nullptr;
    engine::Ref<ICameraFollow> follow;
    if (ICameraFollowSource* source = FighterServices::cameraFollow.get())
        follow = source->CameraFollowFor(*camera->gameObject());
    // Without a follow service this is skipped, yet the vignette and the ball movers are still
    // connected to the camera and only the return value is null.
    if (follow) follow->SetTarget(cameraPoint.get(), cameraPositionPoint.get());
    cameraSmoothFollow = follow;
    SetupPlayerCameraEffects(camera);
    UpdateBallMovementCamera(camera);
    playerCamera = camera;
    return follow.get();
}

void PlayerHealth::SetupPlayerCameraEffects(engine::Camera* camera) {
    // One effects component is kept per fighter, so repeated camera set-up does not add more.
    if (playerCameraEffects || !camera) return;
    playerCameraEffects = camera->gameObject()->AddComponent<PlayerCameraEffects>();
}

void PlayerHealth::UpdateBallMovementCamera(engine::Camera* camera) {
    for (BallMovement* mover : gameObject()->GetComponentsInChildren<BallMovement>())
        mover->SetCamera(camera);
}

// --- Name label.

void PlayerHealth::SetPlayerName(const std::string& newPlayerName) {
    playerName = newPlayerName;
    if (engine::TextMesh* label = playerNameTextMesh.get()) label->SetText(newPlayerName);
    if (FighterServices::replayRecorder) FighterServices::replayRecorder->UpdatePlayerInfo(*this);
}

void PlayerHealth::HidePlayerName() {
    if (engine::TextMesh* label = playerNameTextMesh.get()) label->gameObject()->SetActive(false);
}

// --- Custom texture.

void PlayerHealth::InitTexture() {
    if (!FighterServices::NetworkActive()) LoadLocalCustomPlayerTexture();
}

void PlayerHealth::LoadLocalCustomPlayerTexture() {
    if (ai || dummyTarget) return;
    SetPlayerTexture(SettingsHelper::GetCustomPlayerTexture());
}

void PlayerHealth::SetPlayerTexture(std::shared_ptr<engine::Texture2D> texture) {
    // A null texture leaves the current one in place, and setting the same object again costs
    // nothing.
    if (!texture || texture == playerTexture) return;
    playerTexture = std::move(texture);
    // The texture goes into the main renderer's material first; that material is then handed to
    // the other renderers, so all parts show the same picture.
    UpdatePlayerTexture();
    SetSharedMaterial();
}

void PlayerHealth::UpdatePlayerTexture() {
    if (!playerTexture || !playerTextureObject) return;
    if (auto* renderer = playerTextureObject->GetComponent<engine::Renderer>())
        if (std::shared_ptr<engine::Material> material = renderer->material())
            material->SetTexture("_MainTexture", playerTexture);
}

void PlayerHealth::SetSharedMaterial() {
    if (!playerTextureObject) return;
    auto* renderer = playerTextureObject->GetComponent<engine::Renderer>();
    if (!renderer) return;
    std::shared_ptr<engine::Material> material = renderer->material();
    for (const engine::Ref<engine::Renderer>& other : shareMaterialRenderers)
        if (other) other->SetSharedMaterial(material);
}

// --- Move-set editor.

void PlayerHealth::SetupPlayerForMoveEditor() {
    GenerateCollidersForMoveEditorChildren(*gameObject());
    if (engine::GameObject* picker = Generic::FindChildObject(transform(), "MeshMoveEditorCollider"))
        picker->SetActive(true);
}

void PlayerHealth::GenerateCollidersForMoveEditorChildren(engine::GameObject& object) {
    // The new pick objects are added under each child and not under the object being walked, so
    // this list does not change during the loop. The recursion does meet them, but they have no
    // mesh filter and get no collider of their own.
    for (engine::Transform* child : object.transform()->children()) {
        engine::GameObject& c = *child->gameObject();
        // Skipping leaves out the whole branch: neither the physical body nor equipment gets pick
        // colliders.
        if (c.name() == "PlayerModelPhysics" || c.GetComponent<IEquipmentItem>()) continue;
        GenerateColliders(c);
        GenerateCollidersForMoveEditorChildren(c);
    }
}

void PlayerHealth::GenerateColliders(engine::GameObject& object) {
    auto* filter = object.GetComponent<engine::MeshFilter>();
    if (!filter || !filter->sharedMesh()) return;
    auto mesh = std::make_shared<engine::CollisionMesh>();
    mesh->vertices = filter->sharedMesh()->vertices();
    mesh->triangles = filter->sharedMesh()->triangles();
    // On a child of a layer that collides with nothing: rays find it, the physical body never meets it. Its
    // lower-case name lets picking go on up to the bone.
    engine::GameObject* pick = engine::GameObject::Create("pickCollider", object.transform());
    pick->SetLayer(NavigationLayers::kRaycastOnly);
    pick->AddComponent<engine::MeshCollider>()->SetSharedMesh(std::move(mesh));
}

// References to the fighter's own parts must point into the copy, or the clone would drive the
// original's hands and joints. Lists that are filled at run time are emptied so the copy can
// collect its own entries, and the camera links are dropped so that it does not write its blood
// loss to the original's camera.
void PlayerHealth::OnCloned(const engine::CloneMap& map) {
    ballHolderjoint = map.Remap(ballHolderjoint);
    cameraPoint = map.Remap(cameraPoint);
    cameraPositionPoint = map.Remap(cameraPositionPoint);
    physicalPlayer = map.Remap(physicalPlayer);
    leftHand = map.Remap(leftHand);
    rightHand = map.Remap(rightHand);
    playerAnimator = map.Remap(playerAnimator);
    playerNameTextMesh = map.Remap(playerNameTextMesh);
    navigationObstacle = map.Remap(navigationObstacle);
    playerTextureObject = map.Remap(playerTextureObject);
    for (auto& r : shareMaterialRenderers) r = map.Remap(r);
    for (auto& pair : ignoreColliderPairs) {
        pair.collider1 = map.Remap(pair.collider1);
        pair.collider2 = map.Remap(pair.collider2);
    }
    bleedableOrgans.clear();
    currentlyEquippedEquipmentList.clear();
    ignoreCollisions.clear();
    playerCameraEffects.reset();
    cameraSmoothFollow.reset();
    playerCamera.reset();
}

}  // namespace bw
