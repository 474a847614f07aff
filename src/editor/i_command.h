#pragma once

namespace bw {

/// One undoable change of the edited move set, run and kept by CommandInvoker. A command holds the live
/// records it changes (never copies, except equipment entries, which are values found by their position),
/// so it stays valid only while those records are the ones being edited. Commands never throw: a half-done
/// Execute would leave data the history no longer describes.
class ICommand {
public:
    virtual ~ICommand() = default;
    /// Applies the change; also the redo.
    virtual void Execute() = 0;
    /// Reverts it.
    virtual void Undo() = 0;
};

}  // namespace bw
