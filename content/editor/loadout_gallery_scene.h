#pragma once

namespace bw {

/// "LoadoutGallery": the equipment loadout panel on its own, as a player sees it in a lobby. The panel (on
/// a fresh seat given the katana set's default equipment, with HandRight's item list open), an
/// EquipmentEditorManager, the match settings holder the panel reads, and a preview fighter wearing the
/// list.
void RegisterLoadoutGalleryScene();

}  // namespace bw
