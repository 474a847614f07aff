/*
 * Builds a local fight in one pass when the manager wakes: Awake counts the seats by kind,
 * collects the spawn points and spawns seat after seat, and the cameras, dividers, touch controls
 * and AI manager follow once the fighters exist. The players list links these steps: createHuman
 * and createAI append to it, its length picks the next spawn point, and CreateCameras later goes
 * through it for entries with an input manager. A seat that cannot be filled adds no entry, and
 * the seats after it are still tried.
 */
#include "src/modes/players_manager.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/input/input_device.h"
#include "engine/input/input_system.h"
#include "engine/input/mouse.h"
#include "engine/input/touchscreen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "src/fighter/player_health.h"
#include "src/input/ai_controllers.h"
#include "src/input/ai_manager.h"
#include "src/input/player_input_ai_manager.h"
#include "src/input/player_input_manager.h"
#include "src/modes/camera_follow_players.h"
#include "src/modes/camera_settings.h"
#include "src/modes/camera_smooth_follow.h"
#include "src/modes/game_master.h"
#include "src/modes/lobby_player.h"
#include "src/modes/low_res_camera.h"
#include "src/modes/split_screen_canvas.h"

namespace bw {

namespace {
// Tries the object's own components by dynamic_cast, so a component derived from T matches too,
// and turns to the children if the object itself has none. Callers test the result for null, since
// a template may lack the component.
template <class T>
T* FindIn(engine::GameObject& object) {
    for (const auto& c : object.components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return object.GetComponentInChildren<T>(true);
}
}  // namespace

// With three humans, index 0 gets the left half, index 1 the upper right quarter Rect(0.5, 0.5,
// 0.5, 0.5) and index 2 the lower right one. With six humans h becomes 4, so index 5 fails the
// range check and gets the full screen.
engine::Rect PlayersManager::ViewportFor(int humans, int index) {
    using engine::Rect;
    // Row h - 1 holds h filled rectangles. The places left over in the shorter rows are
    // default-made and are not read, because index is below h by the time the table is used.
    static constexpr Rect kTable[4][4] = {
        {Rect(0, 0, 1, 1)},
        {Rect(0, 0, 0.5f, 1), Rect(0.5f, 0, 0.5f, 1)},
        {Rect(0, 0, 0.5f, 1), Rect(0.5f, 0.5f, 0.5f, 0.5f), Rect(0.5f, 0, 0.5f, 0.5f)},
        {Rect(0, 0.5f, 0.5f, 0.5f), Rect(0.5f, 0.5f, 0.5f, 0.5f), Rect(0, 0, 0.5f, 0.5f),
         Rect(0.5f, 0, 0.5f, 0.5f)},
    };
    const int h = std::clamp(humans, 1, kMaxSplitScreenPlayers);
    if (index < 0 || index >= h) return Rect(0, 0, 1, 1);
    return kTable[h - 1][index];
}

// Rebuilds the list from scratch, so a repeated call does not double the points. Awake calls it
// before the first seat, because the list's length limits how many fighters can be made; without a
// holder it stays empty and both create methods refuse their seats.
void PlayersManager::findSpawnPoints() {
    spawnPoints.clear();
    if (!spawnPointHolder) spawnPointHolder = engine::GameObject::Find("SpawnPoints");
    engine::GameObject* holder = spawnPointHolder.get();
    if (!holder) {
        engine::Log::Error("The map has no \"SpawnPoints\": no fighter can be spawned");
        return;
    }
    for (engine::Transform* child : holder->transform()->children())
        spawnPoints.emplace_back(child->gameObject());
}

void PlayersManager::Awake() {
    const std::vector<FightSeat> fightSeats = seats ? *seats : FightSeatsOfScene();
    // Counted before anything spawns, because createHuman needs the number of human seats to
    // decide on device pairing. With aiDrivesHumanSeats set, two human seats give humanCount 0 and
    // aiCount 2, which is enough for an AiManager.
    int humanCount = 0;
    int aiCount = 0;
    for (const FightSeat& seat : fightSeats) {
        if (seat.human() && !aiDrivesHumanSeats)
            ++humanCount;
        else if (seat.ai() || seat.human())
            ++aiCount;
    }

    players.clear();
    findSpawnPoints();

    int humanNumber = 0;
    for (const FightSeat& seat : fightSeats) {
        if (seat.human() && aiDrivesHumanSeats) {
            createAI(seat, true);
        } else if (seat.human()) {
            // The number advances only on success, so the fighters' numbers have no gaps: if the
            // second of three human seats fails, the third becomes number 2.
            if (createHuman(seat, humanCount, humanNumber + 1)) ++humanNumber;
        } else if (seat.ai()) {
            createAI(seat);
        }
    }

    // Counted from the fighters made, so a fight whose human seats all failed keeps the map's view.
    engine::GameObject* mainCamera = engine::GameObject::Find("Main Camera");
    if (mainCamera && humanNumber > 0) {
        // The low-resolution canvas is switched off by itself, since it need not be a child of the
        // camera object.
        if (const LowResCamera* lowRes = mainCamera->GetComponent<LowResCamera>())
            if (engine::Canvas* canvas = lowRes->cameraCanvas.get()) canvas->gameObject()->SetActive(false);
        mainCamera->SetActive(false);
    }
    // Two human seats with one failure give humanNumber 1 and so a single full-screen view, not a
    // half-empty split. The map's camera is already off here, as the first fighter's camera takes
    // the MainCamera tag.
    CreateCameras(humanNumber);
    if (aiCount > 1) gameObject()->AddComponent<AiManager>();
    if (humanNumber >= 2) CreateSplitScreenCanvas(humanNumber);
    // Made after the input managers: its widgets attach to the first one when they start.
    if (humanNumber > 0) CreateInputCanvas();

    if (humanNumber == 0 && mainCamera) {
        // Without a player camera the map's own camera watches the fighters the referee registers.
        auto* overview = mainCamera->GetComponent<CameraFollowPlayers>();
        if (!overview) overview = mainCamera->AddComponent<CameraFollowPlayers>();
        // Captures nothing and looks up the referee on each call, so fighters registered later are
        // picked up and a missing referee simply yields no targets.
        overview->offlineTargets = [](std::vector<PlayerHealth*>& fighters) {
            if (const GameMaster* referee = GameMaster::singleton.get())
                for (const PlayerGameStateInfo& info : referee->registeredPlayers)
                    if (PlayerHealth* h = info.player.get()) fighters.push_back(h);
        };
        overview->UpdateTargets();
    }
}

// The input manager is made before the fighter, so an unusable template is noticed before a
// fighter exists; later failures destroy the input object and leave players untouched. It is not
// tied to the fighter here: CreateCameras does that once the camera exists.
bool PlayersManager::createHuman(const FightSeat& seat, int humanCount, int humanNumber) {
    // Fighters made so far, AI ones included, pick the point, so a failed seat leaves its point to
    // the next. The third fighter stands at spawnPoints[2] and is passed on as number 3.
    const size_t index = players.size();
    if (index >= spawnPoints.size() || !spawnPoints[index]) {
        engine::Log::Error("Human seat " + std::to_string(humanNumber) +
                           " finds no spawn point left (the map has " + std::to_string(spawnPoints.size()) +
                           "): it gets no fighter");
        return false;
    }
    engine::GameObject* inputObject = engine::Templates::Instantiate(inputManager);
    PlayerInputManager* input = inputObject ? FindIn<PlayerInputManager>(*inputObject) : nullptr;
    if (!input) {
        engine::Log::Error("The input-manager template \"" + inputManager +
                           "\" carries no PlayerInputManager: human seat " + std::to_string(humanNumber) +
                           " gets no fighter");
        if (inputObject) engine::Destroy(inputObject);
        return false;
    }
    PlayerHealth* health = SpawnFighter(seat, spawnPoints[index]->transform(), int(index) + 1, playerPrefab);
    if (!health) {
        engine::Destroy(inputObject);
        return false;
    }
    engine::GameObject* fighter = health->gameObject();
    fighter->SetName(fighter->name() + std::to_string(humanNumber));

    // humanCount is the number of human seats, so pairing still happens when another human seat
    // failed. A device id of 0, or one that GetDeviceById cannot resolve, leaves the input manager
    // without a paired user, but the fighter is kept.
    if (humanCount >= 2) {
        if (engine::InputDevice* device =
                seat.deviceId ? engine::InputSystem::GetDeviceById(seat.deviceId) : nullptr) {
            engine::InputUser user = engine::InputUser::PerformPairingWithDevice(*device);
            // A keyboard player also gets the mouse, added to the same user so that both devices
            // steer one fighter.
            if (device->name() == "Keyboard")
                if (engine::Mouse* mouse = engine::Mouse::current())
                    engine::InputUser::PerformPairingWithDevice(*mouse, user);
            pairedUsers_.push_back(user);
            input->ConnectToUser(user);
        }
    }

    GamePlayer record;
    record.player = fighter;
    record.playerHealth = health;
    record.playerInputManager = input;
    players.push_back(record);
    return true;
}

bool PlayersManager::createAI(const FightSeat& seat, bool countsAsHuman) {
    const size_t index = players.size();
    if (index >= spawnPoints.size() || !spawnPoints[index]) {
        engine::Log::Warning("A computer-controlled seat finds no spawn point left: it is skipped");
        return false;
    }
    // Filled inside the callback through the reference capture and read after SpawnFighter
    // returns. It stays null when the added controller is not a PlayerInputAIManager, and the
    // connect step is then skipped.
    PlayerInputAIManager* ai = nullptr;
    PlayerHealth* health = SpawnFighter(
        seat, spawnPoints[index]->transform(), int(index) + 1, playerPrefab, [&](PlayerHealth& spawned) {
            engine::GameObject& object = *spawned.gameObject();
            ai = dynamic_cast<PlayerInputAIManager*>(AiControllers::Add(object, seat.aiData.get()));
            if (!countsAsHuman) object.SetName(object.name() + " ai");
        });
    if (!health) return false;
    engine::GameObject* fighter = health->gameObject();
    health->ai = !countsAsHuman;
    if (ai) ai->ConnectToPlayerCharacter(*fighter);

    // The record's empty playerInputManager is what makes CreateCameras pass over this fighter.
    GamePlayer record;
    record.player = fighter;
    record.playerHealth = health;
    players.push_back(record);
    return true;
}

// i counts cameras, not entries of players, so AI fighters in between use up no viewport: human,
// AI, human gives Camera1 and Camera2 with viewport indices 0 and 1.
void PlayersManager::CreateCameras(int humanCount) {
    int i = 0;
    for (GamePlayer& record : players) {
        PlayerHealth* health = record.playerHealth.get();
        PlayerInputManager* input = record.playerInputManager.get();
        if (!health || !input) continue;
        engine::GameObject* object = engine::GameObject::Create("Camera" + std::to_string(i + 1));
        if (i == 0) object->SetTag("MainCamera");
        auto* camera = object->AddComponent<engine::Camera>();
        auto* follow = object->AddComponent<CameraSmoothFollowControllable>();
        object->AddComponent<LowResCamera>();
        object->AddComponent<CameraSettings>();
        // The views share one listener, on the camera that is also tagged MainCamera.
        if (i == 0) object->AddComponent<engine::AudioListener>();

        health->cameraSmoothFollow = static_cast<ICameraFollow*>(follow);
        health->SetupPlayerCameraEffects(camera);
        follow->SetTarget(health->cameraPoint.get(), health->cameraPositionPoint.get());
        record.camera = camera;
        camera->rect = ViewportFor(humanCount, i);
        health->playerCamera = camera;
        health->UpdateBallMovementCamera(camera);
        // Connected last, so the fighter handed to the input manager already has its follow camera
        // and its playerCamera.
        input->ConnectToPlayerCharacter(*health->gameObject());
        ++i;
    }
}

// The views themselves come from each camera's rect, so a missing canvas costs the dividers and
// nothing else.
void PlayersManager::CreateSplitScreenCanvas(int playerCount) {
    engine::GameObject* overlay = engine::Templates::Instantiate(splitScreenCanvasPrefab);
    SplitScreenCanvas* canvas = overlay ? FindIn<SplitScreenCanvas>(*overlay) : nullptr;
    if (!canvas) {
        engine::Log::Warning("No split-screen template \"" + splitScreenCanvasPrefab +
                             "\": the views have no dividers");
        return;
    }
    canvas->SetPlayerCount(playerCount);
}

void PlayersManager::CreateInputCanvas() {
    if (inputCanvasPrefab.empty()) return;
    engine::GameObject* canvas = engine::Templates::Instantiate(inputCanvasPrefab);
    if (!canvas) {
        engine::Log::Warning("No touch-controls template \"" + inputCanvasPrefab + "\"");
        return;
    }
    canvas->SetName(kInputCanvasName);
    if (!engine::Touchscreen::current()) canvas->SetActive(false);
}

void PlayersManager::OnDestroy() {
    // A user may have become invalid in the meantime, hence the check before it is removed.
    for (engine::InputUser& user : pairedUsers_)
        if (user.valid()) user.UnpairDevicesAndRemoveUser();
    pairedUsers_.clear();
}

}  // namespace bw
