// The custom player texture: its folder, the migration of the old PNG, loading with its limits, and saving a
// picked image.
#include <exception>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/texture_2d.h"
#include "src/core/core_services.h"
#include "src/core/generic.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/core/validation_helpers.h"

namespace bw::SettingsHelper {
namespace fs = std::filesystem;

namespace {

std::span<const uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The texture and its file bytes form a pair: they are cleared together here, and
// ValidateLoadedTexture treats one without the other as no texture at all.
void DropCustomTexture() {
    customPlayerTexture.reset();
    customTextureBytes.clear();
}

// The player must learn why his texture does not show; the file stays and is refused again next time.
void RefuseTooBig(const std::string& why) {
    // Dropping the pair here also keeps the refusal to one message: ValidateLoadedTexture then
    // finds nothing to check and returns quietly.
    DropCustomTexture();
    engine::Log::Warning("Custom player texture " + GetCustomPlayerTextureSavePath().string() +
                         " is too big (" + why + ") and will not be used.");
    // Without a scene the log line alone reports the refusal. The message takes the limits as
    // text, bytes divided by 1000, so 150000 and 1024 become "150" and "1024".
    if (ISettingsLoadScene* scene = CoreServices::settingsLoadScene.get())
        scene->DisplayInfoMessage(
            LocalizationHelpers::LocalizedText("alert_custom_player_texture_failed_load",
                                               {std::to_string(customPlayerTextureMaxBytes / 1000),
                                                std::to_string(customPlayerTextureMaxWidthHeight)}),
            6.0f);
}

// The old file is kept beside itself; only its extension changes, whatever the folders are called.
fs::path OldCopyPath(const fs::path& oldPath) {
    // stem() drops the last extension, so "PlayerTexture.png" becomes "PlayerTexture_old_copy.png"
    // in the same folder.
    return oldPath.parent_path() / (oldPath.stem().string() + "_old_copy.png");
}

// Earlier versions stored a PNG. It is converted once; the original is moved aside only when the JPEG was
// written, so a failed conversion is tried again at the next start.
void TryToLoadPngCustomTexture() {
    const fs::path current = GetCustomPlayerTextureSavePath();
    const fs::path old = GetCustomPlayerTextureSavePathOld();
    std::error_code ec;
    // An existing JPEG wins over the PNG, so a picture saved later is not overwritten by the old
    // one. The error_code overloads answer false on a failed query instead of throwing.
    if (fs::exists(current, ec) || !fs::is_regular_file(old, ec)) return;
    if (!SaveCustomPlayerTexture(old)) {
        engine::Log::Error("Could not convert " + old.string() + "; it stays for the next start.");
        return;
    }
    const fs::path copy = OldCopyPath(old);
    // A copy from an earlier conversion gives way, which leaves the name free for the rename.
    DeleteFile(copy);
    fs::rename(old, copy, ec);
    // A failed move is only logged. The JPEG exists by now, so the next load returns at the first
    // check and does not convert the PNG again.
    if (ec)
        engine::Log::Error("Could not move " + old.string() + " to " + copy.string() + ": " + ec.message());
}

// Reads "PlayerTexture.jpg" with its limits checked from the file size and the image header, so a file
// beyond them is never decoded.
void ReadCustomTexture(const fs::path& path) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    // The exception ends in the catch of LoadCustomTextures, which logs it and leaves no texture
    // set.
    if (ec) throw fs::filesystem_error("Could not read the custom player texture", path, ec);
    // The limit is inclusive: 150000 bytes pass, 150001 are refused. The test comes before
    // ReadText so that a huge file is not pulled into memory.
    if (size > uintmax_t(customPlayerTextureMaxBytes))
        return RefuseTooBig(std::to_string(size) + " bytes, at most " +
                            std::to_string(customPlayerTextureMaxBytes));
    std::string error;
    std::optional<std::string> text = engine::Files::ReadText(path, &error);
    if (!text) throw std::runtime_error("Could not read " + path.string() + ": " + error);
    if (text->empty()) {
        engine::Log::Warning(path.string() + " is empty; no custom player texture is used.");
        return;
    }
    int width = 0, height = 0;
    // The byte limit alone does not bound the decoded size, because compression can hide a large
    // picture in a small file: 4096 x 4096 pixels at 4 bytes each take 64 MiB. The sides are
    // therefore needed before LoadImage runs.
    if (!engine::Texture2D::CheckImage(AsBytes(*text), &width, &height, &error)) {
        engine::Log::Error(path.string() + " is not a readable PNG or JPEG image (" + error +
                           "); no custom player texture is used.");
        return;
    }
    // One side over the limit is enough: 1024 x 1024 passes, 1025 x 10 does not.
    if (width > customPlayerTextureMaxWidthHeight || height > customPlayerTextureMaxWidthHeight)
        return RefuseTooBig(std::to_string(width) + " x " + std::to_string(height) + " pixels, at most " +
                            std::to_string(customPlayerTextureMaxWidthHeight) + " a side");
    // Decoding goes into a local object. The shared pair is assigned only after it succeeds, so a
    // failed decode publishes nothing.
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    if (!texture->LoadImage(AsBytes(*text))) {
        engine::Log::Error(path.string() + " could not be decoded; no custom player texture is used.");
        return;
    }
    // The file's own bytes are kept, not a new encoding of the decoded picture, so
    // GetCustomPlayerTextureBytes gives exactly what was read.
    customTextureBytes.assign(text->begin(), text->end());
    customPlayerTexture = std::move(texture);
}

// Runs at the end of every load, whatever happened before. Having no texture is a normal result
// and gives no message; one that ValidationHelpers rejects is dropped and reported to the player.
void ValidateLoadedTexture() {
    if (!customPlayerTexture || customTextureBytes.empty()) {
        DropCustomTexture();
        return;
    }
    if (!ValidationHelpers::ValidateTexture(customPlayerTexture.get(), customTextureBytes))
        RefuseTooBig("over the limits of " + std::to_string(customPlayerTextureMaxBytes) + " bytes and " +
                     std::to_string(customPlayerTextureMaxWidthHeight) + " pixels a side");
}

}  // namespace

// Only joins the path. The "Textures" folder itself is made by SetupSaveDestination when
// LoadCustomTextures runs.
fs::path GetTextureSavePath() {
    return GetUserSavePath() / "Textures";
}
fs::path GetCustomPlayerTextureSavePath() {
    return GetTextureSavePath() / "PlayerTexture.jpg";
}
fs::path GetCustomPlayerTextureSavePathOld() {
    return GetTextureSavePath() / "PlayerTexture.png";
}

bool SetupSaveDestination(const fs::path& destination) {
    std::error_code ec;
    fs::create_directories(destination, ec);
    // create_directories returns false for a folder that already exists, so its return value
    // cannot tell success. An error counts only when no folder stands there afterwards.
    if (ec && !fs::is_directory(destination)) {
        engine::Log::Error("Could not create " + destination.string() + ": " + ec.message());
        return false;
    }
    return true;
}

void LoadCustomTextures() {
    // Starting from nothing means that a file deleted since the last load leaves no stale picture
    // in use.
    DropCustomTexture();
    try {
        if (SetupSaveDestination(GetTextureSavePath())) {
            // The conversion comes before the existence test below, so a freshly written JPEG is
            // loaded in this same run.
            TryToLoadPngCustomTexture();
            const fs::path path = GetCustomPlayerTextureSavePath();
            std::error_code ec;
            if (fs::exists(path, ec)) ReadCustomTexture(path);
        }
    } catch (const std::exception& e) {
        // The exception may come after customTextureBytes was filled but before the texture was
        // set, so both are cleared again.
        DropCustomTexture();
        engine::Log::Error(std::string("Custom player texture: ") + e.what());
    }
    ValidateLoadedTexture();
}

bool SaveCustomPlayerTexture(const fs::path& path) {
    const fs::path target = GetCustomPlayerTextureSavePath();
    try {
        if (path.empty()) {
            DeleteFile(target);
            // DeleteFile reports errors only to the log, so success is found by asking whether the
            // file is gone. A file that was not there in the first place counts as success.
            return !fs::exists(target);
        }
        std::shared_ptr<engine::Texture2D> image = Generic::GetImageFromPath(path);
        if (!image) {
            engine::Log::Warning(path.string() +
                                 " is not a PNG or JPEG image; the custom player texture stays as it was.");
            return false;
        }
        // The sides are reduced before encoding, because both limits apply to the finished JPEG
        // and ReadCustomTexture checks them again on the next load.
        std::shared_ptr<engine::Texture2D> scaled =
            Generic::ResizeTexture2D(image, customPlayerTextureMaxWidthHeight);
        std::optional<std::vector<uint8_t>> bytes = Generic::Texture2DToJpgEncodedByteArray(*scaled);
        // Returning before the write leaves the current texture file untouched.
        if (!bytes) {
            engine::Log::Error("Could not encode " + path.string() + " as the custom player texture.");
            return false;
        }
        // The view borrows the encoded bytes and carries their length explicitly, since JPEG data
        // may contain zero bytes that would end a C string early.
        return engine::Files::WriteAtomic(
            target, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    } catch (const std::exception& e) {
        engine::Log::Error("Could not save the custom player texture from " + path.string() + ": " +
                           e.what());
        return false;
    }
}

// The caller shares ownership, so a texture in use survives a later load that drops or replaces it
// here.
std::shared_ptr<engine::Texture2D> GetCustomPlayerTexture() {
    return customPlayerTexture;
}

// A view into the live vector, not a copy. The next LoadCustomTextures clears or refills that
// vector, so bytes needed for longer must be copied.
std::span<const uint8_t> GetCustomPlayerTextureBytes() {
    return customTextureBytes;
}

void DeleteFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    fs::remove(path, ec);
    if (ec) engine::Log::Error("Could not delete " + path.string() + ": " + ec.message());
}

}  // namespace bw::SettingsHelper
