#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace bw {

/// The main menu's manager. Every time the main menu is created it logs "Main menu"; the first time in a run
/// it starts the log file and loads every setting (the game's start-up), every later time it cleans up what
/// the last session left (loading screen, paired input users, network client).
class MainMenuManager : public engine::Cloneable<MainMenuManager> {
public:
    /// Scene objects; no behaviour of their own.
    engine::Ref<engine::GameObject> replayButton, wishlistButton;
    /// The object carrying the file logger (CustomLog); none: logging stays on stderr.
    engine::Ref<engine::GameObject> logger;
    /// Shows "v" and the application's version.
    engine::Ref<engine::Text> versionTextMesh;

    /// The tutorial's scene, through the scene loader.
    void LoadTutorial();

    void Awake() override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
