#include "src/input/settings_helper_key_bindings.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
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

namespace {

// What identifies one version of the file on disk (all zero when there is none).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

int64_t NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Every reader of input builds its own copy of the bindings, several per scene; the file is read (and a bad
// one reported and kept aside) once, and again only when it changed or the game saved it.
struct LoadedBindings {
    std::filesystem::path path;
    FileStamp stamp;
    int64_t readAtNs = 0;
    std::optional<CustomInputs> inputs;  // nullopt: the defaults stand

    // File times tick coarsely (a few milliseconds): a file changed within a second of the read could have
    // changed again since under the same stamp, so only an older one is trusted.
    bool StillCurrent(const std::filesystem::path& p) const {
        constexpr int64_t kTimeGrainNs = 1000000000;
        return p == path && StampOf(p) == stamp && stamp.modifiedNs < readAtNs - kTimeGrainNs;
    }
};

std::optional<LoadedBindings>& Loaded() {
    static std::optional<LoadedBindings> loaded;
    return loaded;
}

// Read again after the engine starts over, as in a fresh process.
const engine::ResetRegistration resetLoaded("KeyBindings", [] { Loaded().reset(); });

}  // namespace

std::unique_ptr<UserControls> GetUserControls() {
    auto controls = std::make_unique<UserControls>();
    const std::filesystem::path path = GetKeyBindingsSavePath();
    std::optional<LoadedBindings>& loaded = Loaded();
    if (loaded && loaded->StillCurrent(path)) {
        SettingsReadReport quiet;  // said when the file was read
        if (loaded->inputs) ApplyCustomInputs(*controls, *loaded->inputs, quiet);
        return controls;
    }
    std::optional<CustomInputs> inputs;
    LoadSettingsFile(path, [&](std::string_view text) {
        SettingsRead<CustomInputs> read = KeyBindingsJson::Read(text);
        if (!read.report.refused()) {
            ApplyCustomInputs(*controls, read.value, read.report);
            inputs = std::move(read.value);
        }
        return read.report;
    });
    // Stamped after the load, which may have moved a file too big to read aside.
    loaded = LoadedBindings{path, StampOf(path), NowNs(), std::move(inputs)};
    return controls;
}

bool SaveUserControls(const UserControls* userControls) {
    Loaded().reset();
    if (!userControls) return SaveSettingsFile(GetKeyBindingsSavePath(), "");
    return SaveSettingsFile(GetKeyBindingsSavePath(), KeyBindingsJson::Write(CustomInputsOf(*userControls)));
}

}  // namespace bw::SettingsHelper
