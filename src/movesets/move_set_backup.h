#pragma once
#include <filesystem>

#include "src/movesets/move_set.h"

namespace bw::Generic {

/// Writes the move set in the file form to GetUniqueFilePath(saveFolder, text of "txt_error_backup_filename")
/// when saving it failed; the settings hub passes its move-set save folder. False (logged) when not written.
bool CreateErrorBackupForMovesetClass(const MoveSet& moveSet, const std::filesystem::path& saveFolder);

}  // namespace bw::Generic
