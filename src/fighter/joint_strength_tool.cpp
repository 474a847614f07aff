/*
 * Keeps a table of full spring and damper values by joint name and pushes it onto the joints of
 * the open scenes. The first instance to start builds its rows from the template fighter, then
 * overlays the values saved in the file. A scene load only raises a flag, and the next Update
 * applies the rows. Loading or resetting changes the rows alone; joints keep their drives until
 * UpdateJointStrengths runs.
 */
#include "src/fighter/joint_strength_tool.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "src/core/json_node.h"
#include "src/core/json_writer.h"
#include "src/core/settings_helper.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/joint_strength.h"

namespace bw {

namespace {

bool ConnectsHipSphere(const engine::ConfigurableJoint& joint) {
    // The hip is recognised by the body it is attached to, not by a JointStrength name. A joint
    // with no connected body never matches.
    const engine::Rigidbody* body = joint.connectedBody();
    return body && body->gameObject()->name() == "HipSphere";
}

engine::JointDrive FullDrive(float spring, float damper) {
    engine::JointDrive d;
    d.positionSpring = spring;
    d.positionDamper = damper;
    // The largest finite float, so that spring and damper alone shape the drive.
    d.maximumForce = 3.4028235e38f;
    return d;
}

std::string Lower(std::string s) {
    // The cast is needed because std::tolower is undefined for negative values other than EOF, and
    // a signed char is negative for bytes above 127.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/// The records of the file, or nullopt with the reason in error when the text is not a list of records.
std::optional<std::vector<JointStrengthToolItem>> ParseItems(std::string_view text, std::string& error) {
    JsonParseResult parsed = ParseJson(std::string(text));
    if (!parsed.root) {
        error = parsed.error;
        return std::nullopt;
    }
    const JsonNode& root = *parsed.root;
    if (root.kind != JsonNode::Kind::Array) {
        error = std::string("expected a list, found ") + root.KindName();
        return std::nullopt;
    }
    std::vector<JointStrengthToolItem> items;
    for (const JsonNode& element : root.elements) {
        // Null elements are passed over, but any other element that is not an object refuses the
        // whole text. The caller therefore gets a complete list or nothing, never the records read
        // so far.
        if (element.isNull()) continue;
        if (element.kind != JsonNode::Kind::Object) {
            error = std::string("expected a record, found ") + element.KindName();
            return std::nullopt;
        }
        // Both numbers start at 0, so a record that lacks one of the keys carries 0 for it, and
        // Load copies that 0 into the matching row.
        JointStrengthToolItem item;
        for (const JsonNode::Member& m : element.members) {
            const bool isName = m.key == "jointName";
            const bool isStrength = m.key == "maxStrength";
            const bool isDamper = m.key == "maxDamper";
            // Unknown keys are ignored. This also covers "damperPercentage", which Save writes
            // although it follows from the other two numbers.
            if (!isName && !isStrength && !isDamper) continue;
            if (isName) {
                // A null name leaves the name empty and the record in the list; any other kind
                // that is not a string refuses the text.
                if (m.value.kind == JsonNode::Kind::String) {
                    item.jointName = m.value.text;
                } else if (!m.value.isNull()) {
                    error = "\"jointName\" is " + std::string(m.value.KindName());
                    return std::nullopt;
                }
                continue;
            }
            if (!m.value.isNumber()) {
                error = "\"" + m.key + "\" is " + m.value.KindName();
                return std::nullopt;
            }
            (isStrength ? item.maxStrength : item.maxDamper) = float(m.value.AsDouble());
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

std::filesystem::path JointStrengthTool::FilePath() {
    return FighterServices::UserSavePath() / kFileName;
}

std::vector<JointStrengthToolItem> JointStrengthTool::ItemsFrom(const engine::GameObject* fighter) {
    std::vector<JointStrengthToolItem> items;
    // These constants stand when there is no fighter or no joint attached to the hip sphere.
    // Otherwise the first such joint replaces them with its X drive values.
    JointStrengthToolItem hip{kMagicHip, kMagicHipSpring, kMagicHipDamper};
    std::vector<JointStrength*> strengths;
    if (fighter) {
        for (engine::ConfigurableJoint* joint :
             fighter->GetComponentsInChildren<engine::ConfigurableJoint>(true))
            if (ConnectsHipSphere(*joint)) {
                hip.maxStrength = joint->angularXDrive().positionSpring;
                hip.maxDamper = joint->angularXDrive().positionDamper;
                break;
            }
        strengths = fighter->GetComponentsInChildren<JointStrength>(true);
    }
    items.push_back(hip);
    // The stable sort keeps strengths of the same name in the order they were found, so the rows
    // come out alike on each call.
    std::stable_sort(strengths.begin(), strengths.end(), [](const JointStrength* a, const JointStrength* b) {
        return a->jointName < b->jointName;
    });
    for (const JointStrength* s : strengths) {
        // Right-hand joints get no row of their own because UpdateJointStrengths derives their
        // name from the left-hand row.
        if (s->jointName.find("_RIGHT") != std::string::npos) continue;
        JointStrengthToolItem item{s->jointName, 0.0f, 0.0f};
        // A strength whose joint reference is unset still gets a row, with 0 for both values.
        if (const engine::ConfigurableJoint* joint = s->joint.get()) {
            item.maxStrength = joint->angularXDrive().positionSpring;
            item.maxDamper = joint->angularXDrive().positionDamper;
        }
        items.push_back(std::move(item));
    }
    return items;
}

void JointStrengthTool::InitializeJointStrengthTool() {
    engine::DontDestroyOnLoad(gameObject());
    FighterServices::jointStrengthTool.Install(this);
    jointStrengthToolItems = ItemsFrom(playerPrefab.get());
    // Load has to follow ItemsFrom: it only overwrites rows that already exist and adds none, so
    // with an empty table the saved values would be lost.
    Load();
}

void JointStrengthTool::ToggleToolVisible() {
    if (!toolVisible) {
        toolVisible = true;
        return;
    }
    toolVisible = false;
    if (FighterServices::coreManager) FighterServices::coreManager->UpdateCursorState();
}

void JointStrengthTool::UpdateJointStrengths() {
    // Both lists are gathered once and reused for every row, which saves a scene search per joint
    // name.
    const std::vector<engine::ConfigurableJoint*> joints =
        engine::FindObjectsOfType<engine::ConfigurableJoint>();
    const std::vector<JointStrength*> strengths = engine::FindObjectsOfType<JointStrength>();
    auto apply = [&](const std::string& name, const JointStrengthToolItem& item) {
        for (JointStrength* s : strengths) {
            if (!s->isActiveAndEnabled() || s->jointName != name) continue;
            // Replacing the full values makes later percentages scale from the row: with
            // maxStrength 2000, a muscle hit that sets 10 percent gives a spring of 200. Since
            // instancesOfDamage is not touched, the next hit continues down the list where the
            // last one stopped.
            s->totalMaxPower = item.maxStrength;
            s->totalMaxDamper = item.maxDamper;
            s->currentPercent = 100.0f;
            s->SetStrength(item.maxStrength, item.maxDamper);
        }
    };
    for (const JointStrengthToolItem& item : jointStrengthToolItems) {
        // The hip row names no JointStrength, so its drives are set directly on each matching
        // joint.
        if (item.jointName == kMagicHip) {
            for (engine::ConfigurableJoint* joint : joints) {
                if (!joint->isActiveAndEnabled() || !ConnectsHipSphere(*joint)) continue;
                joint->SetAngularXDrive(FullDrive(item.maxStrength, item.maxDamper));
                joint->SetAngularYZDrive(FullDrive(item.maxStrength, item.maxDamper));
            }
            continue;
        }
        apply(item.jointName, item);
        const size_t left = item.jointName.find("_LEFT");
        if (left != std::string::npos) {
            std::string right = item.jointName;
            // The 5 is the length of "_LEFT". "KNEE_LEFT" becomes "KNEE_RIGHT", and the same row
            // then serves both sides.
            right.replace(left, 5, "_RIGHT");
            apply(right, item);
        }
    }
}

bool JointStrengthTool::Save() {
    JsonWriter w(0);
    w.BeginArray();
    for (const JointStrengthToolItem& item : jointStrengthToolItems) {
        w.BeginObject();
        w.Key("jointName").String(item.jointName);
        w.Key("maxStrength").Float(item.maxStrength);
        w.Key("maxDamper").Float(item.maxDamper);
        // A fraction despite its key: the default hip values give 2700 / 10000 = 0.27.
        w.Key("damperPercentage").Float(item.damperPercentage());
        w.EndObject();
    }
    w.EndArray();
    if (SettingsHelper::SaveSettingsFile(FilePath(), w.str())) return true;
    engine::Log::Error("JointStrengthTool: saving the joint strengths failed");
    return false;
}

void JointStrengthTool::Load() {
    // Read like the settings files: refused text is kept as ".bad" and an unreadable file is not saved over.
    std::optional<std::vector<JointStrengthToolItem>> parsed;
    SettingsHelper::LoadSettingsFile(FilePath(), [&](std::string_view text) {
        SettingsReadReport report;
        // The error text travels back in the report, while the rows stay untouched until the whole
        // text has parsed.
        parsed = ParseItems(text, report.error);
        return report;
    });
    // Nothing was parsed, so the rows keep the values they had before the call.
    if (!parsed) return;
    for (JointStrengthToolItem& row : jointStrengthToolItems) {
        auto match = std::find_if(parsed->begin(), parsed->end(), [&](const JointStrengthToolItem& p) {
            return p.jointName == row.jointName;
        });
        // A row missing from the file keeps its value. A record whose name has no row is ignored,
        // and the next Save leaves it out. If a name occurs twice in the file, the first record
        // counts.
        if (match == parsed->end()) continue;
        row.maxStrength = match->maxStrength;
        row.maxDamper = match->maxDamper;
    }
}

void JointStrengthTool::ResetStrengths() {
    const std::vector<JointStrengthToolItem> fresh = ItemsFrom(playerPrefab.get());
    // Values are overwritten in place, so the rows keep their order and names. A row the template
    // no longer yields stays as it is.
    for (JointStrengthToolItem& row : jointStrengthToolItems) {
        auto match = std::find_if(fresh.begin(), fresh.end(), [&](const JointStrengthToolItem& f) {
            return f.jointName == row.jointName;
        });
        if (match == fresh.end()) continue;
        row.maxStrength = match->maxStrength;
        row.maxDamper = match->maxDamper;
    }
}

void JointStrengthTool::Start() {
    // A later instance, such as one brought in by loading its scene again, destroys its own object
    // before it can take over the service or build rows.
    if (FighterServices::jointStrengthTool && FighterServices::jointStrengthTool.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    InitializeJointStrengthTool();
}

void JointStrengthTool::OnEnable() {
    // The callback captures this, so OnDisable has to unsubscribe it; otherwise it could run on a
    // destroyed tool.
    sceneLoadedSubscription_ =
        engine::SceneManager::sceneLoaded().Subscribe([this](engine::Scene scene, engine::LoadSceneMode) {
            // The match ignores case and accepts the word anywhere in the name, so "MainMenu_2" is
            // left out too.
            if (Lower(scene.name()).find("mainmenu") == std::string::npos) updateJointStrengths = true;
        });
}

void JointStrengthTool::OnDisable() {
    // An id of 0 means there is no subscription, which makes a repeated call harmless.
    if (sceneLoadedSubscription_) engine::SceneManager::sceneLoaded().Unsubscribe(sceneLoadedSubscription_);
    sceneLoadedSubscription_ = 0;
}

void JointStrengthTool::OnDestroy() {
    FighterServices::jointStrengthTool.Remove(this);
}

void JointStrengthTool::Update() {
    if (!updateJointStrengths) return;
    // Cleared before the work, so a request raised while the rows are applied would still count
    // for the next frame.
    updateJointStrengths = false;
    UpdateJointStrengths();
}

}  // namespace bw
