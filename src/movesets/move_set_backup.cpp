/*
 * Serializes the move set in the file form and hands the text to an atomic write, whose result
 * decides the returned bool.
 */
#include "src/movesets/move_set_backup.h"

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "src/core/generic.h"
#include "src/core/localization_helpers.h"
#include "src/movesets/move_set_json.h"

namespace bw::Generic {

bool CreateErrorBackupForMovesetClass(const MoveSet& moveSet, const std::filesystem::path& saveFolder) {
    // Kept in a variable so the error log names the same path that was tried.
    std::filesystem::path path =
        GetUniqueFilePath(saveFolder, LocalizationHelpers::LocalizedText("txt_error_backup_filename"));
    if (engine::Files::WriteAtomic(path, MoveSetJson::Write(moveSet, MoveSetJsonForm::File))) return true;
    engine::Log::Error("Could not write the move-set backup " + path.string());
    return false;
}

}  // namespace bw::Generic
