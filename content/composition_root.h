#pragma once

namespace bw {

/// The one place that wires the game's implementations into the slots the lower libraries declare in their
/// `<layer>_services.h`. Scene components that provide a slot (the sound manager, the match settings, the
/// network and replay managers) install themselves while they live; everything else is installed here.
namespace CompositionRoot {

/// Installs every process-wide implementation the game has (the combat body parts, the equipment placer,
/// the tutorial move-set source, the settings hub as the fighters see it, the engine localization as
/// LocalizationHelpers' source), registers the UI kit's content, and makes engine::Engine::Reset empty every
/// slot again (ServiceSlots::ResetAll). The game calls it once at start-up; tests call it after each
/// Engine::Reset.
void Install();

}  // namespace CompositionRoot
}  // namespace bw
