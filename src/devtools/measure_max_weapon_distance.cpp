/*
 * Tracks how near and how far the held weapons' points get from the fighter's camera point. Start
 * claims the singleton and subscribes to scene loads, each load schedules FindParts, and FindParts
 * collects the points that Update then measures every frame. Start runs no search itself, so
 * Update stays idle until one has found a fighter.
 */
#include "src/devtools/measure_max_weapon_distance.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "src/combat/weapon.h"
#include "src/fighter/grabbable.h"
#include "src/fighter/hand.h"
#include "src/fighter/player_animator.h"
#include "src/input/player_input_manager.h"

namespace bw {

namespace {

// Null when there is no hand, when the hand is empty, or when the held item is not a Weapon.
Weapon* HeldWeapon(const engine::Ref<Hand>& hand) {
    if (!hand || !hand->currentlyGrabbedItem) return nullptr;
    return dynamic_cast<Weapon*>(hand->currentlyGrabbedItem->GetWeapon());
}

}  // namespace

void MeasureMaxWeaponDistance::Start() {
    // A later instance destroys itself before it subscribes, so the first one keeps its readings
    // and remains the only listener.
    if (singleton && singleton.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    singleton = engine::Ref<MeasureMaxWeaponDistance>(this);
    engine::DontDestroyOnLoad(gameObject());
    sceneLoadedSubscription_ = engine::SceneManager::sceneLoaded().Subscribe([this](engine::Scene, auto) {
        // A second load within the delay replaces the waiting search, so one search runs after the
        // last load.
        timers().Cancel(findCall_);
        findCall_ = timers().After(kFindDelay, [this] { FindParts(); });
    });
}

void MeasureMaxWeaponDistance::OnDestroy() {
    if (sceneLoadedSubscription_) engine::SceneManager::sceneLoaded().Unsubscribe(sceneLoadedSubscription_);
    sceneLoadedSubscription_ = 0;
    // The pending call captures this, so it must not outlive the object.
    timers().Cancel(findCall_);
}

void MeasureMaxWeaponDistance::FindParts() {
    // Cleared before the search, so a failed one leaves no fighter or points from the previous
    // scene.
    playerHealth = nullptr;
    maxDistance = 0;
    minDistance = 100;
    distanceTransforms.clear();
    auto* input = engine::FindObjectOfType<PlayerInputManager>();
    if (!input || !input->playerAnimator || !input->playerAnimator->player) return;
    playerHealth = input->playerAnimator->player;
    Weapon* left = HeldWeapon(playerHealth->leftHand);
    Weapon* right = HeldWeapon(playerHealth->rightHand);
    if (left) AddWeapon(*left);
    // A weapon held in both hands is returned for each of them, but its points are added once.
    if (right && right != left) AddWeapon(*right);
}

void MeasureMaxWeaponDistance::AddWeapon(Weapon& weapon) {
    for (const WeaponSection& section : weapon.GetWeaponSections()) {
        distanceTransforms.push_back(section.point0);
        distanceTransforms.push_back(section.point1);
    }
}

void MeasureMaxWeaponDistance::Update() {
    if (clearMaxDistance) {
        clearMaxDistance = false;
        maxDistance = 0;
        minDistance = 100;
    }
    if (!playerHealth || !playerHealth->cameraPositionPoint) return;
    currentMaxDistance = 0;
    // The minimum only falls from 100, so distances of 100 or more never show in it.
    currentMinDistance = 100;
    const engine::Vector3 centre = playerHealth->cameraPositionPoint->transform()->position();
    for (const auto& point : distanceTransforms) {
        if (!point) continue;
        const engine::Vector3 p = point->position();
        // Height is left out: a point 3 away in x and 4 in z measures 5 at any y.
        const float d = std::sqrt((p.x - centre.x) * (p.x - centre.x) + (p.z - centre.z) * (p.z - centre.z));
        if (d > maxDistance) maxDistance = d;
        if (d > currentMaxDistance) currentMaxDistance = d;
        if (d < minDistance) minDistance = d;
        if (d < currentMinDistance) currentMinDistance = d;
    }
}

}  // namespace bw
