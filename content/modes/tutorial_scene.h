#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/ui/ui_kit_content.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace bw {

/// Registers the scene "Tutorial", its row template and its texts in the game's string table:
///   "Main Camera" (camera, listener; the tutorial adds the follow camera), "Sun", "Floor" (100 m each way
///       from the origin, past where the fighter is brought back), "SoundManager", "BloodDecals",
///       "EventSystem"
///   "TutorialCanvas" / "TutorialPanel" (BasicPanel) / "Title", "TaskList"; "TipPanel" (BasicPanel) / "Tip"
///   "Input_Canvas": the touch controls with a skip button in place of pause (hidden without a touchscreen)
///   "Managers" / "TutorialManager": TutorialManager (fighter "Fighter/Player" for player and dummy, rows
///       "Tutorial/TaskRow", input manager "Managers/PlayerInputManager", dialogs "UI/BasicConfirmDialog")
/// The row template "Tutorial/TaskRow": TutorialTaskRow / "Text" (the task), "Controls" (its keys).
void RegisterTutorialScene();

using TutorialStringEntry = UiStringEntry;
/// Text keys the tutorial shows that the fixed table lacks, with their Simplified Chinese texts.
const TutorialStringEntry* TutorialStringTable(int& count);

class TutorialManager;
struct TutorialTask;

/// Plays the tutorial through the virtual keyboard and mouse as a player would: the keys of each open task
/// (found in the input manager's bindings), a walk up to the dummy and attacks until it falls. Each finished
/// task and the dialog reached become a line of `report` (printed as they happen when `print` is set); with
/// `acceptDialogs` it presses OK on the completion dialog. "--demo-script" puts one on the tutorial's
/// manager.
class TutorialDemoScript : public engine::Cloneable<TutorialDemoScript> {
public:
    std::vector<std::string> report;
    bool print = false;
    bool acceptDialogs = false;
    /// The game ends once a dialog shows (the command line's "--demo-script" run).
    bool quitAtDialog = false;
    /// The dialog reached: "completion", "failure", "skip", or empty while the tasks run.
    std::string dialogReached;

    void Update() override;
    void OnDisable() override;

private:
    void Hold(const std::vector<std::string>& keys, bool attack);
    void Note(std::string line);

    engine::Ref<TutorialManager> manager_;
    std::vector<std::string> down_;
    bool mouseDown_ = false;
    /// The task being worked on and when its keys were first held.
    const void* task_ = nullptr;
    double taskSince_ = 0.0;
    double groupSince_ = 0.0;
    int group_ = -1;
    std::vector<const void*> noted_;
    std::vector<std::shared_ptr<TutorialTask>> watched_;
};

}  // namespace bw
