/*
 * Lets the player choose a texture image, previews it and exports the layout template. A button
 * click opens a file or folder picker whose answer comes back later through FileSelected or
 * SaveFolderSelected. Picking and clearing both set path and valueChanged and then call
 * RefreshShownValue, which derives the texture and the preview from path. Setup supplies the
 * starting path and drops any pending edit, as it resets valueChanged.
 */
#include "src/modes/image_select.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/file_picker.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "src/core/generic.h"
#include "src/core/localization_helpers.h"
#include "src/flow/general_manager.h"

namespace bw {

namespace {

// Falls back to the log when the dialog cannot be created, so the outcome is still recorded
// somewhere.
void ShowMessage(const std::string& key, float seconds) {
    if (!GeneralManager::CreateAlertDialog(LocalizationHelpers::LocalizedText(key), seconds, false))
        engine::Log::Info("Message not shown (no core manager): " + key);
}

// The picker answers later; the select may be gone by then.
void ShowPicker(engine::FilePicker::Options options, engine::Ref<ImageSelect> self,
                void (ImageSelect::*chosen)(const std::filesystem::path&)) {
    options.cancelText = LocalizationHelpers::LocalizedText("btn_cancel");
    engine::FilePicker::Show(
        options,
        [self, chosen](const std::filesystem::path& path) {
            if (ImageSelect* select = self.get()) (select->*chosen)(path);
        },
        [] { engine::Log::Info("Canceled"); });
}

}  // namespace

void ImageSelect::OnEnable() {
    // A component can be enabled many times; a second round of AddListener would make one click
    // open the picker twice.
    if (wired_) return;
    wired_ = true;
    if (engine::Button* b = selectButton.get()) b->onClick.AddListener([this] { SelectFile(); });
    if (engine::Button* b = saveLayoutButton.get()) b->onClick.AddListener([this] { SelectSaveFolder(); });
    if (engine::Button* b = clearButton.get()) b->onClick.AddListener([this] { ClearFile(); });
}

void ImageSelect::Setup(const std::filesystem::path& defaultPath) {
    path = defaultPath;
    valueChanged = false;
    RefreshShownValue();
}

void ImageSelect::RefreshShownValue() {
    // An empty path and a file that cannot be decoded both end as a null texture, which hides the
    // preview object below. The texture member is updated even when there is no preview.
    texture = path.empty() ? nullptr : Generic::GetImageFromPath(path);
    engine::RawImage* preview = previewImage.get();
    if (!preview) return;
    preview->texture = texture;
    preview->gameObject()->SetActive(bool(texture));
}

void ImageSelect::SelectFile() {
    engine::FilePicker::Options options;
    options.title = LocalizationHelpers::LocalizedText("option_custom_player_texture");
    options.confirmText = LocalizationHelpers::LocalizedText("btn_select");
    options.filters = {{LocalizationHelpers::LocalizedText("txt_images"), {"jpg", "jpeg", "png"}}};
    ShowPicker(options, engine::Ref<ImageSelect>(this), &ImageSelect::FileSelected);
}

void ImageSelect::FileSelected(const std::filesystem::path& newPath) {
    engine::Log::Info("Selected file: " + newPath.string());
    // Refused here, so a pick the game cannot use never replaces the stored texture on Save.
    if (!Generic::GetImageFromPath(newPath)) {
        engine::Log::Warning("Not a PNG or JPEG image the game can read: " + newPath.string());
        ShowMessage("txt_image_file_refused", 2);
        return;
    }
    valueChanged = true;
    path = newPath;
    RefreshShownValue();
}

// Clearing counts as a change, so an empty path with valueChanged set differs from never having
// picked anything.
void ImageSelect::ClearFile() {
    valueChanged = true;
    path.clear();
    RefreshShownValue();
}

void ImageSelect::SelectSaveFolder() {
    engine::FilePicker::Options options;
    options.folders = true;
    options.title = LocalizationHelpers::LocalizedText("txt_select_save_location_for_layout");
    options.confirmText = LocalizationHelpers::LocalizedText("btn_save");
    ShowPicker(options, engine::Ref<ImageSelect>(this), &ImageSelect::SaveFolderSelected);
}

void ImageSelect::SaveFolderSelected(const std::filesystem::path& folder) {
    // Stays false when the layout image or the file name is missing or the write fails. The two
    // missing cases are also logged, while the player gets the same failure message for all three.
    bool saved = false;
    std::shared_ptr<engine::Texture2D> layout = LocalizationHelpers::LocalizedTexture2D(kLayoutTextureKey);
    if (!layout)
        engine::Log::Error(std::string("The texture layout image ") + kLayoutTextureKey + " is missing");
    else if (layoutFileName.empty())
        engine::Log::Error("The texture layout has no file name to be saved under");
    else
        saved = Generic::SaveTexture2DToFileAsPNG(folder / layoutFileName, *layout);
    ShowMessage(saved ? "txt_saved" : "txt_save_failed", 1);
}

}  // namespace bw
