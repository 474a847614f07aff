/*
 * Builds a modal-looking window from UI elements and keeps all of its data in one static state, so
 * a single picker exists at a time. Clicks do not act directly: they store a function, which a
 * driver component on the picker's canvas runs in its next update. That work changes the folder,
 * filter or choice and rebuilds the list, or ends in Finish, which clears the state and then calls
 * the caller back.
 */
#include "engine/platform/file_picker.h"

#include <algorithm>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Everything the open picker knows. The UI is held through Ref and checked before use, and
// assigning a fresh State closes the books on a session, including any work still pending.
struct State {
    FilePicker::Options options;
    std::function<void(const fs::path&)> onSuccess;
    std::function<void()> onCancel;
    Ref<GameObject> root;
    Ref<Text> pathLabel;
    Ref<Text> chosenLabel;
    Ref<ScrollRect> list;
    fs::path folder;
    fs::path chosen;
    std::vector<std::string> entries;
    bool unreadable = false;
    int filter = 0;
    /// A click's work, run by the driver's next update: a click may rebuild or close the very list (and
    /// button) it came from.
    std::function<void()> pending;
};

State& S() {
    static State s;
    return s;
}

class FilePickerDriver : public Component {
public:
    void Update() override;
};

/// Runs f on the next update rather than inside the click that asked for it.
std::function<void()> Later(std::function<void()> f) {
    // The returned handler copies f on every click, so one button can be used repeatedly. There is
    // a single pending slot: a second click before the next update replaces the first.
    return [f = std::move(f)] { S().pending = f; };
}

// Decides whether a file is listed; folders never come through here. A filter index past the end,
// or a filter without extensions, accepts every file. Only the last extension counts and it is
// lowered first, so "Save.JSON" is compared as "json" and "a.tar.gz" as "gz"; filter extensions
// must therefore be lower case and have no dot.
bool Matches(const fs::path& p) {
    auto& s = S();
    if (s.options.folders) return false;
    if (s.options.filters.empty() || s.filter >= int(s.options.filters.size())) return true;
    const auto& exts = s.options.filters[size_t(s.filter)].extensions;
    if (exts.empty()) return true;
    std::string ext = p.extension().string();
    if (!ext.empty() && ext[0] == '.') ext = ext.substr(1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

// Reads the folder again and refreshes labels and buttons from the result. The entries are filled
// even when the list widget is gone, since the early return comes after them.
void Rebuild() {
    auto& s = S();
    s.entries.clear();
    s.unreadable = false;
    std::vector<std::string> dirs, files;
    std::error_code ec;
    fs::directory_iterator it(s.folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        s.unreadable = true;
    } else {
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) {
                s.unreadable = true;
                break;
            }
            std::error_code e2;
            const std::string name = it->path().filename().string();
            // The error code overload keeps an entry whose type can't be read from throwing; it
            // then counts as a file. The trailing slash marks a folder for both the player and
            // Choose.
            if (it->is_directory(e2))
                dirs.push_back(name + "/");
            else if (Matches(it->path()))
                files.push_back(name);
        }
    }
    std::sort(dirs.begin(), dirs.end());
    std::sort(files.begin(), files.end());
    // No way up is offered at the root, nor for a relative path of one part: "/" and "maps" get no
    // "../", "/home" does.
    if (s.folder.has_parent_path() && s.folder != s.folder.root_path()) s.entries.push_back("../");
    s.entries.insert(s.entries.end(), dirs.begin(), dirs.end());
    s.entries.insert(s.entries.end(), files.begin(), files.end());

    if (Text* t = s.pathLabel.get())
        t->text = s.unreadable ? s.folder.string() + "  (unreadable)" : s.folder.string();
    if (Text* t = s.chosenLabel.get()) t->text = s.chosen.empty() ? "" : s.chosen.filename().string();
    ScrollRect* list = s.list.get();
    if (!list || !list->content) return;
    Transform* content = list->content->transform();
    // The child list is copied because destroying children can change the one being walked.
    // Destroying at once is possible here since clicks are deferred, so no button is still inside
    // its own handler.
    for (Transform* c : std::vector<Transform*>(content->children())) DestroyImmediate(c->gameObject());
    if (s.unreadable) {
        UiFactory::CreateText(content, "This folder can't be read", 18)->color = Color(1, 0.5f, 0.4f, 1);
    }
    for (const std::string& name : s.entries) {
        auto* b = UiFactory::CreateButton(content, name, {0, 30});
        b->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 30;
        if (auto* label = b->GetComponentInChildren<Text>()) label->alignment = TextAnchor::MiddleLeft;
        b->onClick.AddListener(Later([name] { FilePicker::Choose(name); }));
    }
}

// Ends the session by either route. The result and both callbacks are taken out first, because
// resetting the state would wipe them. The callback runs last, when isOpen is already false, so it
// may open another picker without its state being overwritten afterwards.
void Finish(bool success) {
    auto& s = S();
    const fs::path result = s.options.folders ? s.folder : s.chosen;
    auto ok = std::move(s.onSuccess);
    auto cancel = std::move(s.onCancel);
    if (GameObject* r = s.root.get()) Destroy(r);
    s = State{};
    if (success && ok) ok(result);
    if (!success && cancel) cancel();
}

void FilePickerDriver::Update() {
    // The work is moved into a local before it runs: it may reset the whole state or queue new
    // work, and neither must destroy the function being executed. The slot is cleared explicitly
    // because a moved-from std::function has no guaranteed value.
    if (auto f = std::move(S().pending)) {
        S().pending = nullptr;
        f();
    }
}

}  // namespace

void FilePicker::Show(const Options& options, std::function<void(const fs::path&)> onSuccess,
                      std::function<void()> onCancel) {
    // An open picker is cancelled first, so its onCancel runs before the new one is set up.
    if (isOpen()) Finish(false);
    auto& s = S();
    s.options = options;
    s.onSuccess = std::move(onSuccess);
    s.onCancel = std::move(onCancel);
    std::error_code ec;
    // With the error code overload a failing lookup gives an empty path instead of an exception.
    s.folder = options.initialFolder.empty() ? fs::current_path(ec) : options.initialFolder;

    Canvas* canvas = UiFactory::CreateCanvas("FilePicker", 1000);
    s.root = canvas->gameObject();
    auto* dim = UiFactory::CreateElement("Dim", canvas->transform());
    dim->Stretch();
    dim->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    auto* panel = UiFactory::CreatePanel(canvas->transform(), "Window", {620, 460});
    Transform* w = panel->transform();
    auto* title = UiFactory::CreateText(w, options.title, 22, {580, 30});
    title->rectTransform()->anchoredPosition = {0, 200};
    auto* path = UiFactory::CreateText(w, "", 16, {580, 24});
    path->rectTransform()->anchoredPosition = {0, 170};
    s.pathLabel = path;
    auto* list = UiFactory::CreateScrollView(w, {580, 280});
    list->GetComponent<RectTransform>()->anchoredPosition = {0, 15};
    s.list = list;
    auto* chosen = UiFactory::CreateText(w, "", 16, {250, 30});
    chosen->rectTransform()->anchoredPosition = {-165, -150};
    s.chosenLabel = chosen;
    if (!options.filters.empty()) {
        std::vector<std::string> names;
        for (const auto& f : options.filters) names.push_back(f.name);
        auto* dd = UiFactory::CreateDropdown(w, names, {250, 32});
        dd->GetComponent<RectTransform>()->anchoredPosition = {150, -150};
        // Later takes a function without arguments, so this handler captures the index and fills
        // the pending slot itself.
        dd->onValueChanged.AddListener([](int i) { S().pending = [i] { FilePicker::SelectFilter(i); }; });
    }
    auto* cancel = UiFactory::CreateButton(w, options.cancelText, {140, 36});
    cancel->GetComponent<RectTransform>()->anchoredPosition = {120, -200};
    cancel->onClick.AddListener(Later([] { FilePicker::Close(); }));
    auto* confirm = UiFactory::CreateButton(w, options.confirmText, {140, 36});
    confirm->GetComponent<RectTransform>()->anchoredPosition = {-120, -200};
    confirm->onClick.AddListener(Later([] { FilePicker::Confirm(); }));
    canvas->gameObject()->AddComponent<FilePickerDriver>();
    // Must come after the label and list references are stored, as Rebuild fills the window
    // through them.
    Rebuild();
}

bool FilePicker::isOpen() {
    return bool(S().root);
}

void FilePicker::Close() {
    if (isOpen()) Finish(false);
}

fs::path FilePicker::currentFolder() {
    return S().folder;
}

std::vector<std::string> FilePicker::entries() {
    return S().entries;
}

bool FilePicker::folderUnreadable() {
    return S().unreadable;
}

GameObject* FilePicker::root() {
    return S().root.get();
}

void FilePicker::OpenFolder(const fs::path& folder) {
    if (!isOpen()) return;
    S().folder = folder;
    // A file chosen in the old folder is dropped, so Confirm can't return something no longer on
    // show.
    S().chosen.clear();
    Rebuild();
}

void FilePicker::SelectFilter(int index) {
    if (!isOpen()) return;
    // Negative indices become 0; one past the end is kept and makes Matches accept all files.
    S().filter = std::max(index, 0);
    Rebuild();
}

// Tells the kinds of entry apart by the name alone and does not check it against the list. The
// slash is cut off before joining because parent_path of "/data/maps/" is "/data/maps", which
// would make the next "../" stay in place.
void FilePicker::Choose(const std::string& name) {
    if (!isOpen()) return;
    auto& s = S();
    if (name == "../") return OpenFolder(s.folder.parent_path());
    if (!name.empty() && name.back() == '/') return OpenFolder(s.folder / name.substr(0, name.size() - 1));
    s.chosen = s.folder / name;
    if (Text* t = s.chosenLabel.get()) t->text = name;
}

void FilePicker::Confirm() {
    if (!isOpen()) return;
    // In file mode confirming without a choice does nothing and leaves the picker open.
    if (!S().options.folders && S().chosen.empty()) return;
    Finish(true);
}

}  // namespace engine
