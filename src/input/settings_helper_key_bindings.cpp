#include "src/input/settings_helper_key_bindings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_action_map.h"
#include "src/core/settings_helper.h"

namespace bw::SettingsHelper {
namespace {

constexpr std::array<const char*, 4> kRebindableMaps{"PlayerActionMap", "General", "ReplayMap",
                                                     "MoveEditorMap"};

std::vector<engine::InputActionMap*> RebindableMaps(const UserControls& c) {
    std::vector<engine::InputActionMap*> maps;
    for (const char* name : kRebindableMaps)
        if (engine::InputActionMap* map = c.asset() ? c.asset()->FindActionMap(name) : nullptr)
            maps.push_back(map);
    return maps;
}

bool Skipped(const engine::InputActionMap& map, const engine::InputAction& action) {
    if (map.name() != "MoveEditorMap") return false;
    return std::any_of(skippableMoveEditorActions.begin(), skippableMoveEditorActions.end(),
                       [&](const char* name) { return action.name() == name; });
}

bool IsStickPath(std::string_view path) {
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("stick/") != std::string::npos;
}

}  // namespace

std::filesystem::path GetKeyBindingsSavePath() {
    return GetUserSavePath() / "KeyBindings.json";
}

CustomInputs CustomInputsOf(const UserControls& userControls) {
    CustomInputs inputs;
    for (engine::InputActionMap* map : RebindableMaps(userControls)) {
        for (const auto& action : map->actions()) {
            CustomInputActionBind entry;
            entry.inputActionName = action->name();
            if (!Skipped(*map, *action)) {
                for (int i = 0; i < action->bindingCount(); ++i) {
                    const engine::InputBinding& b = action->binding(i);
                    CustomKeyBind bind;
                    bind.bindingPath = b.overridePath && !b.overridePath->empty() ? *b.overridePath : b.path;
                    // The binding's own processors survive (the mouse turn's scale); the stick rule is the
                    // fallback for bindings without any.
                    if (!b.processors.empty())
                        bind.processors = b.processors;
                    else if (IsStickPath(bind.bindingPath))
                        bind.processors = "AxisDeadzone";
                    entry.customKeyBind.push_back(std::move(bind));
                }
            }
            inputs.customInputActions.push_back(std::move(entry));
        }
    }
    return inputs;
}

void ApplyCustomInputs(UserControls& userControls, const CustomInputs& inputs, SettingsReadReport& report) {
    const auto& rows = inputs.customInputActions;
    std::vector<bool> named(rows.size(), false);
    for (engine::InputActionMap* map : RebindableMaps(userControls)) {
        for (const auto& action : map->actions()) {
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].inputActionName == action->name()) named[i] = true;
            if (Skipped(*map, *action)) continue;
            auto row = std::find_if(rows.begin(), rows.end(), [&](const CustomInputActionBind& r) {
                return r.inputActionName == action->name();
            });
            if (row == rows.end()) continue;
            for (int i = action->bindingCount() - 1; i >= 0; --i) action->EraseBinding(i);
            for (const CustomKeyBind& bind : row->customKeyBind)
                action->AddBinding(bind.bindingPath, {}, bind.processors.value_or(std::string()), {});
        }
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (!named[i])
            report.unknown.push_back("customInputActions[" + std::to_string(i) + "]: \"" +
                                     rows[i].inputActionName + "\" names no action");
}

std::unique_ptr<UserControls> GetUserControls() {
    auto controls = std::make_unique<UserControls>();
    LoadSettingsFile(GetKeyBindingsSavePath(), [&](std::string_view text) {
        SettingsRead<CustomInputs> read = KeyBindingsJson::Read(text);
        if (!read.report.refused()) ApplyCustomInputs(*controls, read.value, read.report);
        return read.report;
    });
    return controls;
}

bool SaveUserControls(const UserControls* userControls) {
    if (!userControls) return SaveSettingsFile(GetKeyBindingsSavePath(), "");
    return SaveSettingsFile(GetKeyBindingsSavePath(), KeyBindingsJson::Write(CustomInputsOf(*userControls)));
}

}  // namespace bw::SettingsHelper
