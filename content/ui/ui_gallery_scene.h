#pragma once

namespace bw {

/// "UiGallery": every UI control on one screen (buttons, toggles, slider, scrollbar, dropdown, input
/// fields, rich and linked text, images, a scroll list, a grid), a dialog, the file picker, Chinese text,
/// and two per-player event systems side by side, each with its own selection.
void RegisterUiGalleryScene();

}  // namespace bw
