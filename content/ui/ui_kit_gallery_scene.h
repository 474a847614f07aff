#pragma once

namespace bw {

/// "UiKitGallery": the game's UI kit on one screen in its palette: every Basic component (buttons in each
/// state, a disabled one, icon button, toggles, slider, scrollbar, dropdowns, fields, texts, a link text,
/// panels, backgrounds, a scroll view), a list of every kind of settings row wired for the gamepad, the
/// confirmation and text-confirmation dialogs, an info message and a tooltip.
void RegisterUiKitGalleryScene();

}  // namespace bw
