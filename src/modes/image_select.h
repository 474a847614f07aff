#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class RawImage;
class Texture2D;
}  // namespace engine

namespace bw {

/// The custom player texture picker: a preview of the picked image, select and clear buttons, and the
/// export of the texture layout template. The options menu saves the pick only when valueChanged.
class ImageSelect : public engine::Component {
public:
    engine::Ref<engine::RawImage> previewImage;
    engine::Ref<engine::Button> selectButton, clearButton, saveLayoutButton;
    std::filesystem::path path;
    bool valueChanged = false;
    /// The file name the layout template is exported under.
    std::string layoutFileName;
    std::shared_ptr<engine::Texture2D> texture;

    /// Key of the layout image in the localized image table.
    static constexpr const char* kLayoutTextureKey = "PlayerTextureUVLayout";

    void OnEnable() override;
    void Setup(const std::filesystem::path& defaultPath);
    void RefreshShownValue();
    void SelectFile();
    /// A file that is no PNG or JPEG the decoder accepts is refused with a message and changes nothing.
    void FileSelected(const std::filesystem::path& newPath);
    void ClearFile();
    void SelectSaveFolder();
    /// Writes the layout image into folder / layoutFileName (atomically); shows saved or failed.
    void SaveFolderSelected(const std::filesystem::path& folder);

private:
    bool wired_ = false;
};

}  // namespace bw
