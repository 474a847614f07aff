/*
 * Builds the objects a same-device fight starts from and registers them as templates under the
 * names the header gives. The manager refers to its helpers by template name, so RegisterTemplates
 * has to run before a manager is woken. Setting the manager active is what starts the fight, which
 * is why its fields are filled in while it is still off. The demo scene at the end lays out floor,
 * spawn points and seats first and builds the manager last.
 */
#include "content/modes/fight_set_up_content.h"

#include <memory>
#include <optional>

#include "content/combat/combat_content.h"
#include "content/combat/combat_sounds.h"
#include "content/demo_stage.h"
#include "content/fighter/fighter_template.h"
#include "content/ui/input_canvas.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/render/light.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "src/input/player_input_manager.h"
#include "src/modes/map_layers.h"
#include "src/modes/players_manager.h"
#include "src/modes/split_screen_canvas.h"
#include "src/movesets/move_set_helpers.h"

namespace bw {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

/// Above the players' views, below the HUDs and menus.
constexpr int kDividerSortingOrder = 4;
const engine::Color kDividerColor(0.05f, 0.05f, 0.06f, 1.0f);

// Makes one divider centred on its anchors and returns it hidden. It ignores raycasts, so a
// visible line does not take a click meant for something beneath it.
GameObject* Line(engine::Transform* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                 Vector2 size) {
    engine::RectTransform* rect = engine::UiFactory::CreateElement(name, parent, size);
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0.0f, 0.0f};
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->color = kDividerColor;
    image->raycastTarget = false;
    rect->gameObject()->SetActive(false);
    return rect->gameObject();
}

}  // namespace

GameObject* FightSetUpContent::BuildPlayersManager(std::optional<std::vector<FightSeat>> seats) {
    GameObject* root = GameObject::Create("PlayersManager");
    // Components added to an inactive object do not wake yet, so the fields below are set before
    // the set-up reads them.
    root->SetActive(false);
    auto* manager = root->AddComponent<PlayersManager>();
    manager->playerPrefab = FighterTemplate::kTemplate;
    manager->inputManager = kInputManagerTemplate;
    manager->splitScreenCanvasPrefab = kSplitScreenTemplate;
    manager->inputCanvasPrefab = kInputCanvasTemplate;
    manager->seats = std::move(seats);
    // The set-up runs as the object wakes.
    root->SetActive(true);
    return root;
}

GameObject* FightSetUpContent::BuildInputManager() {
    GameObject* root = GameObject::Create("PlayerInputManager");
    root->SetActive(false);
    root->AddComponent<PlayerInputManager>()->hudCanvasPrefab = PlayerInputManager::kHudCanvasTemplate;
    root->SetActive(true);
    return root;
}

GameObject* FightSetUpContent::BuildSplitScreenCanvas() {
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("SplitScreenCanvas", kDividerSortingOrder);
    engine::Transform* root = canvas->transform();
    auto* dividers = canvas->gameObject()->AddComponent<SplitScreenCanvas>();
    const float t = kDividerThickness;
    // Each line spans its anchors; the thickness is the size beyond them.
    dividers->verticalLine = Line(root, "VerticalLine", {0.5f, 0.0f}, {0.5f, 1.0f}, {t, 0.0f});
    // Anchors from 0 to 1 with a width of 0 give the full canvas width; the 4 units in y are the
    // line's height, centred on the middle.
    dividers->horizontalLineFull = Line(root, "HorizontalLineFull", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, t});
    // Starting at anchor 0.5, it covers the right half only and leaves the left half of the screen
    // uncut.
    dividers->horizontalLineHalf = Line(root, "HorizontalLineHalf", {0.5f, 0.5f}, {1.0f, 0.5f}, {0.0f, t});
    return canvas->gameObject();
}

void FightSetUpContent::RegisterTemplates() {
    MapLayers::Setup();
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    // The lambda calls with no seats; a bare function pointer would not carry the default
    // argument.
    engine::Templates::Register(PlayersManager::kTemplate, [] { return BuildPlayersManager(); });
    engine::Templates::Register(kInputManagerTemplate, [] { return BuildInputManager(); });
    engine::Templates::Register(kSplitScreenTemplate, [] { return BuildSplitScreenCanvas(); });
    engine::Templates::Register(kInputCanvasTemplate, [] { return InputCanvas::Create(); });
}

namespace {

void BuildSplitScreenDemo(engine::Scene) {
    // 0.005 s a step makes 200 fixed steps a second.
    engine::Time::SetFixedDeltaTime(0.005f);
    FightSetUpContent::RegisterTemplates();
    CombatSounds::CreateSoundManager();
    DemoStage::CreateCamera({0.0f, 6.0f, -8.0f}, {0.0f, 1.0f, 0.0f});
    DemoStage::CreateSun()->color = engine::Color(1.0f, 0.96f, 0.9f, 1.0f);
    GameObject* floor = DemoStage::CreateFloor(engine::Color(0.5f, 0.5f, 0.47f, 1.0f));
    floor->SetLayer(MapLayers::kMapPart);

    GameObject* holder = GameObject::Create("SpawnPoints");
    // The first two points lie diagonally opposite, about 4.24 apart (3 along x and 3 along z).
    const Vector3 points[] = {
        {-1.5f, 0.0f, -1.5f}, {1.5f, 0.0f, 1.5f}, {1.5f, 0.0f, -1.5f}, {-1.5f, 0.0f, 1.5f}};
    // Each yaw turns its point to the origin, counting from +z: the point at (1.5, -1.5) gets 315
    // degrees, which looks along -x and +z.
    const float yaws[] = {45.0f, 225.0f, 315.0f, 135.0f};
    for (int i = 0; i < 4; ++i) {
        GameObject* point = GameObject::Create("SpawnPoint" + std::to_string(i + 1), holder->transform());
        point->transform()->SetPosition(points[i]);
        point->transform()->SetRotation(engine::Quaternion::Euler(0.0f, yaws[i], 0.0f));
    }

    // Three human seats on three move sets, as a same-device lobby would hand them over.
    std::vector<FightSeat> seats;
    for (const char* name :
         {"moveset_basic_longsword", "moveset_basic_spear", "moveset_basic_sword_and_shield"})
        seats.push_back(FightSeat::Human(MoveSetHelpers::GetMovesetByName(name)));
    // Last, because the manager spawns as it wakes and needs the templates and the spawn points by
    // then.
    FightSetUpContent::BuildPlayersManager(std::move(seats));
}

}  // namespace

void FightSetUpContent::RegisterDemoScene() {
    engine::SceneManager::RegisterScene(kSplitScreenDemoScene, BuildSplitScreenDemo);
}

}  // namespace bw
