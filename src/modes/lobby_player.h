#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/input_device.h"
#include "src/modes/fight_setup.h"
#include "src/movesets/equipped_equipment.h"

namespace engine {
class Camera;
}

namespace bw {

class CustomAiObject;
class MoveSet;
class PlayerCanvasController;
class PlayerHealth;

/// One lobby seat as every screen that chooses move sets and equipment sees it (the lobby canvas, the
/// loadout panel, the single-player run, the preview images). Members in this order.
class IRoomPlayer {
public:
    virtual ~IRoomPlayer() = default;
    /// The chosen move set (a shared, cached one: a fighter takes its own copy), or null.
    virtual const std::shared_ptr<const MoveSet>& selectedMoveSet() const = 0;
    /// Sets it without side effects.
    virtual void SetSelectedMoveSet(std::shared_ptr<const MoveSet> value) = 0;
    virtual const std::vector<EquippedEquipment>& selectedEquipment() const = 0;
    virtual void SetSelectedEquipment(std::vector<EquippedEquipment> value) = 0;
    /// The seat's preview fighter in the lobby.
    virtual PlayerHealth* playerHealth() const = 0;
    virtual void SetPlayerHealth(PlayerHealth* value) = 0;
    virtual bool playerReadyState() const = 0;
    /// The canvas that shows the seat (the name is spelled so).
    virtual const engine::Ref<PlayerCanvasController>& playerCanvasContoller() const = 0;
    virtual void SetPlayerCanvasContoller(engine::Ref<PlayerCanvasController> value) = 0;
    virtual bool ai() const = 0;
    virtual void SetAi(bool value) = 0;
    /// Toggles readiness; a seat over the equipment budget stays not ready.
    virtual void SetReady() = 0;
    /// Chooses a move set and resets the equipment to a copy of its default equipment.
    virtual void SetMoveSet(std::shared_ptr<const MoveSet> newMoveSet) = 0;
    virtual std::shared_ptr<const MoveSet> GetMoveSet() const = 0;
    /// Replaces the equipment list.
    virtual void SetEquipment(std::vector<EquippedEquipment> newEquipment) = 0;
    virtual const std::vector<EquippedEquipment>& GetSelectedEquipment() const = 0;
    /// Leaves the lobby.
    virtual void GoBack() = 0;
    virtual engine::Camera* GetCamera() const = 0;
    virtual void SetSpectator(bool value) = 0;
    virtual bool GetSpectator() const = 0;
    /// Commits values edited on the canvas; the caller ignores the result.
    virtual bool ApplyTempPlayerValues() = 0;
    /// The canvas changed the selected move set.
    virtual void UpdatePreviewVisuals() = 0;
    /// The loadout panel changed one item's start hold.
    virtual void SetEquipmentStartingHold(const EquippedEquipment& equippedEquipment) = 0;
};

/// The seat record a lobby hands to a fight (the scene parameter "lobbyPlayers"). Plain data with read and
/// write accessors; the IRoomPlayer members are virtual so the lobbies can specialise them.
class LobbyPlayer : public IRoomPlayer {
public:
    /// Main menu: where GoBack goes.
    static constexpr const char* kMainMenuScene = "MainMenu";

    /// AI data for a computer-controlled seat; null means the standard AI.
    std::shared_ptr<const CustomAiObject> customAiObject;
    /// A human player occupies the seat.
    bool playerExists = false;
    /// Name given to the fighter when not empty (the single-player run names its opponents).
    std::string playerName;
    /// The device that joined the seat; 0 for none. Kept by id: a device outlives no seat.
    engine::InputDevice::Id deviceId = 0;
    engine::Ref<engine::Camera> camera;

    /// The joined device while it exists; null otherwise.
    engine::InputDevice* device() const;
    void SetDevice(engine::InputDevice* value);
    bool readyToBegin() const { return readyToBegin_; }
    void SetReadyToBegin(bool value) { readyToBegin_ = value; }

    // IRoomPlayer
    const std::shared_ptr<const MoveSet>& selectedMoveSet() const override { return selectedMoveSet_; }
    void SetSelectedMoveSet(std::shared_ptr<const MoveSet> value) override {
        selectedMoveSet_ = std::move(value);
    }
    const std::vector<EquippedEquipment>& selectedEquipment() const override { return selectedEquipment_; }
    void SetSelectedEquipment(std::vector<EquippedEquipment> value) override {
        selectedEquipment_ = std::move(value);
    }
    PlayerHealth* playerHealth() const override;
    void SetPlayerHealth(PlayerHealth* value) override;
    bool playerReadyState() const override { return readyToBegin_; }
    const engine::Ref<PlayerCanvasController>& playerCanvasContoller() const override { return canvas_; }
    void SetPlayerCanvasContoller(engine::Ref<PlayerCanvasController> value) override {
        canvas_ = std::move(value);
    }
    bool ai() const override { return ai_; }
    void SetAi(bool value) override { ai_ = value; }
    void SetReady() override;
    void SetMoveSet(std::shared_ptr<const MoveSet> newMoveSet) override;
    std::shared_ptr<const MoveSet> GetMoveSet() const override { return selectedMoveSet_; }
    void SetEquipment(std::vector<EquippedEquipment> newEquipment) override {
        selectedEquipment_ = std::move(newEquipment);
    }
    const std::vector<EquippedEquipment>& GetSelectedEquipment() const override { return selectedEquipment_; }
    void GoBack() override;
    engine::Camera* GetCamera() const override { return camera.get(); }
    void SetSpectator(bool) override {}
    bool GetSpectator() const override { return false; }
    bool ApplyTempPlayerValues() override { return true; }
    void UpdatePreviewVisuals() override {}
    void SetEquipmentStartingHold(const EquippedEquipment&) override {}

    /// The over-budget message: "最大装备点数警告", the budget, "/", and the sum coloured with the palette's
    /// not-ready button colour.
    static std::string EquipmentOverBudgetMessage(int budget, int sum);

private:
    std::shared_ptr<const MoveSet> selectedMoveSet_;
    std::vector<EquippedEquipment> selectedEquipment_;
    bool readyToBegin_ = false;
    bool ai_ = false;
    engine::Ref<PlayerHealth> playerHealth_;
    engine::Ref<PlayerCanvasController> canvas_;
};

/// The seats of a fight, in seat order (empty and computer-controlled seats included): the value of the
/// scene parameter "lobbyPlayers".
using LobbyPlayerList = std::vector<std::shared_ptr<LobbyPlayer>>;

/// The seats of a parameter value: a LobbyPlayerList (or a vector of LobbyPlayer values, copied); a value of
/// another type gives none and a log line.
LobbyPlayerList LobbyPlayersFrom(const std::any& value);
/// The seats of the current scene's parameter "lobbyPlayers"; none when the scene has no such parameter.
LobbyPlayerList LobbyPlayersOfScene();

/// What a fight reads of a lobby seat: human when occupied and not computer-controlled, computer-controlled
/// when so marked, empty otherwise.
FightSeat FightSeatOf(const LobbyPlayer& seat);
/// Writes "lobbyPlayers" into parameters: a new list of LobbyPlayer records, one per seat in seat order.
/// With FightSeatsOfScene the only code that touches that parameter.
void WriteLobbyPlayers(SceneParameters& parameters, const std::vector<FightSeat>& seats);
/// The current scene's "lobbyPlayers" as fight seats in seat order (a null entry reads as an empty seat).
std::vector<FightSeat> FightSeatsOfScene();

}  // namespace bw
