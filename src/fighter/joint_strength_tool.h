#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace bw {

/// One row of the tuning tool and one element of JointStrengthTool.json: the full spring and damper of one
/// joint name ("MAGIC_HIP" for the hip's ball joint). A "_LEFT" row also serves its "_RIGHT" twin.
struct JointStrengthToolItem {
    std::string jointName;
    /// Full position spring and damper.
    float maxStrength = 0.0f;
    float maxDamper = 0.0f;
    float damperPercentage() const { return maxDamper / maxStrength; }
};

/// The developer tool for tuning the full spring and damper of every joint name: rows read from the fighter
/// template, stored in JointStrengthTool.json in the user save folder, applied to every fighter of the open
/// scenes one frame after each scene load (scenes named like "mainmenu" excepted). One instance survives
/// scene loads. Its panel and the F10 key come with the UI kit; Save, Load, ResetStrengths and
/// UpdateJointStrengths are its actions.
class JointStrengthTool : public engine::Cloneable<JointStrengthTool> {
public:
    /// The record standing for every joint whose connected body's object is named "HipSphere".
    static constexpr const char* kMagicHip = "MAGIC_HIP";
    static constexpr float kMagicHipSpring = 10000.0f;
    static constexpr float kMagicHipDamper = 2700.0f;
    static constexpr const char* kFileName = "JointStrengthTool.json";

    /// The fighter whose joints give the default values.
    engine::Ref<engine::GameObject> playerPrefab;
    /// The rows in display order.
    std::vector<JointStrengthToolItem> jointStrengthToolItems;
    /// Request to apply the rows in the next frame.
    bool updateJointStrengths = false;
    /// Whether the panel is shown.
    bool toolVisible = false;

    /// Builds the rows from playerPrefab, then Load.
    void InitializeJointStrengthTool();
    /// Shows the panel when hidden; hides it (and refreshes the cursor) when shown.
    void ToggleToolVisible();
    /// Applies every row to the fighters of the open scenes: full strength restored, damage count kept.
    void UpdateJointStrengths();
    /// Writes the rows to the file (whole file replaced through a temporary file); false on failure, logged.
    bool Save();
    /// Reads the file into the rows; a missing or empty file changes nothing, a malformed one is logged and
    /// changes nothing.
    void Load();
    /// Puts the template's values back into the rows (applied by the next UpdateJointStrengths).
    void ResetStrengths();

    /// The rows as read from a fighter: "MAGIC_HIP" first, then the strengths by name without "_RIGHT" ones.
    static std::vector<JointStrengthToolItem> ItemsFrom(const engine::GameObject* fighter);
    static std::filesystem::path FilePath();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    int sceneLoadedSubscription_ = 0;
};

}  // namespace bw
