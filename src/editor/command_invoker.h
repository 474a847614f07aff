#pragma once
#include <cstddef>
#include <memory>

#include "src/editor/i_command.h"

namespace bw {

class IUndoHistory;

/// The editor's undo and redo history, shared by every editor instance and kept across scene loads (the
/// core manager clears it on every scene change but the editor's own two). Main thread only.
/// Invariant: both histories together never hold more than kMaxCommands commands.
class CommandInvoker {
public:
    static constexpr std::size_t kMaxCommands = 30;

    CommandInvoker() = delete;

    /// Runs the command (unless disableExecute: its effect is applied by the caller, as a keyframe drag
    /// does step by step), records it, drops the oldest past kMaxCommands and forgets every undone command.
    static void ExecuteCommand(std::shared_ptr<ICommand> command, bool disableExecute = false);
    /// Undoes the newest recorded command; nothing when there is none.
    static void UndoCommand();
    /// Executes the most recently undone command again; nothing when there is none.
    static void RedoCommand();
    /// Forgets both histories.
    static void ClearAll();

    static std::size_t UndoCount();
    static std::size_t RedoCount();

    /// The invoker as the core manager sees it (FlowServices::undoHistory).
    static std::shared_ptr<IUndoHistory> AsUndoHistory();
};

}  // namespace bw
