/*
 * Keeps two stacks of shared commands, and undo and redo move one command between their ends. Only
 * ExecuteCommand adds commands, and it trims the undo stack and empties the redo stack, so moving
 * commands between them cannot raise the total above the limit.
 */
#include "src/editor/command_invoker.h"

#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "src/flow/flow_services.h"

namespace bw {

namespace {

struct Histories {
    /// Oldest first.
    std::vector<std::shared_ptr<ICommand>> undo;
    /// The most recently undone last.
    std::vector<std::shared_ptr<ICommand>> redo;
};

// A function-local static is built on first use, so it is ready whenever another static object
// calls in.
Histories& H() {
    static Histories histories;
    return histories;
}

const engine::ResetRegistration resetHistories("CommandInvoker", [] { CommandInvoker::ClearAll(); });

class InvokerHistory final : public IUndoHistory {
public:
    void ClearAll() override { CommandInvoker::ClearAll(); }
};

}  // namespace

void CommandInvoker::ExecuteCommand(std::shared_ptr<ICommand> command, bool disableExecute) {
    if (!command) return;
    if (!disableExecute) command->Execute();
    Histories& h = H();
    h.undo.push_back(std::move(command));
    // The 31st command pushes out the first, which can then no longer be undone.
    if (h.undo.size() > kMaxCommands) h.undo.erase(h.undo.begin());
    h.redo.clear();
}

void CommandInvoker::UndoCommand() {
    Histories& h = H();
    if (h.undo.empty()) return;
    std::shared_ptr<ICommand> command = std::move(h.undo.back());
    h.undo.pop_back();
    h.redo.push_back(command);
    // The stacks are already updated when the command runs, and the local pointer keeps it alive
    // even if it clears the history.
    command->Undo();
}

void CommandInvoker::RedoCommand() {
    Histories& h = H();
    if (h.redo.empty()) return;
    std::shared_ptr<ICommand> command = std::move(h.redo.back());
    h.redo.pop_back();
    h.undo.push_back(command);
    command->Execute();
}

void CommandInvoker::ClearAll() {
    // Released outside the vectors: a command's destructor must not see a half-cleared history.
    Histories old = std::exchange(H(), {});
}

std::size_t CommandInvoker::UndoCount() {
    return H().undo.size();
}

std::size_t CommandInvoker::RedoCount() {
    return H().redo.size();
}

std::shared_ptr<IUndoHistory> CommandInvoker::AsUndoHistory() {
    return std::make_shared<InvokerHistory>();
}

}  // namespace bw
