#pragma once
#include <memory>

namespace engine {
class Button;
}

namespace bw {

class IRoomPlayer;
class PlayerHealth;

/// What the equipment loadout panel asks of the lobby canvas that shows it: rewrite its equipment-point
/// line after the list changed (the canvas compares the sum with the match's budget).
class IEquipmentPanelCanvas {
public:
    virtual ~IEquipmentPanelCanvas() = default;
    virtual void UpdateEquipmentPoints() = 0;
};

/// The panel's edge buttons, whose gamepad navigation the lobby canvas points at its own and the
/// neighbouring seats' buttons.
enum class EquipmentPanelEdge { Left, Right, Top, BottomLeft, BottomCenter, BottomRight };

/// The equipment loadout panel as the lobby canvas, the lobbies and the networked match settings use it.
/// The editor library implements it.
class IEquipmentPanel {
public:
    virtual ~IEquipmentPanel() = default;
    /// The seat whose equipment the panel edits (none: the panel edits nothing unless a move set is set).
    virtual void SetLobbyPlayer(std::shared_ptr<IRoomPlayer> seat) = 0;
    /// The preview fighter that wears the list.
    virtual void SetPlayerHealth(PlayerHealth* fighter) = 0;
    virtual PlayerHealth* GetPlayerHealth() const = 0;
    /// The canvas told of point changes; null for none.
    virtual void SetPlayerCanvasController(IEquipmentPanelCanvas* canvas) = 0;
    /// Redraws the position buttons (unless onlyPreview, or when forceUpdateButtons), dresses the preview
    /// fighter and, unless onlyPreview, writes the list back to the seat.
    virtual void UpdateEquipmentInfo(bool onlyPreview, bool forceUpdateButtons) = 0;
    virtual engine::Button* EdgeButton(EquipmentPanelEdge edge) const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    /// The seat's list was replaced from outside (a seat swap): the item list closes and everything is
    /// redrawn from the new list.
    virtual void RefreshAfterSeatChange() = 0;
    /// Restyles the item buttons after the networked match's disabled types changed: a disabled type shows
    /// "X" and cannot be chosen.
    virtual void UpdateAllButtonsUI() = 0;
};

}  // namespace bw
