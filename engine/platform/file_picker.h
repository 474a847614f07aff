#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Text;
class Transform;

/// A file or folder chooser drawn with the UI toolkit on its own top canvas. Files show when they match
/// the selected filter (patterns like "*.json"; none shows all); folders always show and open on click.
/// A folder that can't be read shows as such and leaves the list empty. Confirm reports the chosen path
/// (the file, or in folder mode the current folder); Cancel and Close report nothing but cancel.
class FilePicker {
public:
    struct Filter {
        std::string name;
        std::vector<std::string> extensions;  // "json", without the dot
    };
    struct Options {
        std::string title = "Open";
        std::string confirmText = "Open";
        std::string cancelText = "Cancel";
        bool folders = false;
        std::vector<Filter> filters;
        std::filesystem::path initialFolder;
    };

    static void Show(const Options& options, std::function<void(const std::filesystem::path&)> onSuccess,
                     std::function<void()> onCancel = {});
    static bool isOpen();
    /// Closes as Cancel would.
    static void Close();

    /// What the picker shows now (tests drive it without a pointer).
    static std::filesystem::path currentFolder();
    static std::vector<std::string> entries();
    static bool folderUnreadable();
    static void OpenFolder(const std::filesystem::path& folder);
    static void SelectFilter(int index);
    /// Picks an entry by its shown name (a folder opens, a file is chosen).
    static void Choose(const std::string& name);
    static void Confirm();
    /// The picker's root object while open.
    static GameObject* root();
};

}  // namespace engine
