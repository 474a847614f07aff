#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "src/editor/i_command.h"
#include "src/movesets/move_set.h"

namespace bw {

class SetKeyframesCommand;

// The commands that change the structure and properties of stances and moves. Each keeps its constructor's
// records and the old values its Undo needs (read in the constructor), and ends Execute and Undo with its
// refresh: MoveSetEditorView::CheckCurrentView with the stance and move it concerns, then, when they are on
// screen, its own view updates.

/// Appends a move to a stance.
class AddMoveCommand final : public ICommand {
public:
    AddMoveCommand(std::shared_ptr<Stance> newStance, std::shared_ptr<Move> newMove);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
};

/// Removes a move from a stance; undo puts it back where it was (an action plays the first move bound to
/// it, so the order matters).
class DeleteMoveCommand final : public ICommand {
public:
    DeleteMoveCommand(std::shared_ptr<Stance> newStance, std::shared_ptr<Move> newMove);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
    /// Where Execute found it; none when it was not in the list.
    std::optional<std::size_t> index_;
};

/// Appends a stance to a move set.
class AddStanceCommand final : public ICommand {
public:
    AddStanceCommand(std::shared_ptr<MoveSet> newMoveSet, std::shared_ptr<Stance> newStance);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<MoveSet> moveSet_;
    std::shared_ptr<Stance> stance_;
};

/// Removes a stance; undo puts it back at its former place.
class DeleteStanceCommand final : public ICommand {
public:
    DeleteStanceCommand(std::shared_ptr<MoveSet> newMoveSet, std::shared_ptr<Stance> newStance);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<MoveSet> moveSet_;
    std::shared_ptr<Stance> stance_;
    std::optional<std::size_t> index_;
};

/// The input action a move is bound to; empty clears it.
class ChangeMoveActionCommand final : public ICommand {
public:
    ChangeMoveActionCommand(std::shared_ptr<Stance> newStance, std::shared_ptr<Move> newMove,
                            std::string playerInput);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
    std::string playerInput_;
    std::string oldPlayerInput_;
};

/// The stance a stance-change move leads to; an empty target also makes the move OnClick.
class ChangeTargetStanceForStanceChangeCommand final : public ICommand {
public:
    ChangeTargetStanceForStanceChangeCommand(std::shared_ptr<Stance> newStance, std::shared_ptr<Move> newMove,
                                             std::string stanceGuid);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
    std::string stanceGuid_;
    std::string oldStanceGuid_;
    bw::inputType oldInputType_;
};

/// Sets or clears a stance's default flag; setting it clears it on every other stance.
class DefaultStanceChangeCommand final : public ICommand {
public:
    DefaultStanceChangeCommand(std::shared_ptr<MoveSet> newMoveSet, std::shared_ptr<Stance> newStance,
                               bool newValue);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<MoveSet> moveSet_;
    std::shared_ptr<Stance> stance_;
    bool value_;
    /// Only when setting: the first stance that had the flag, which alone gets it back on undo.
    std::shared_ptr<Stance> oldDefaultStance_;
};

/// Renames a stance (then filtered); undo restores the old name unfiltered.
class StanceNameChangeCommand final : public ICommand {
public:
    StanceNameChangeCommand(std::shared_ptr<MoveSet> newMoveSet, std::shared_ptr<Stance> newStance,
                            std::string text);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<MoveSet> moveSet_;
    std::shared_ptr<Stance> stance_;
    std::string text_;
    std::string oldName_;
};

/// Renames a move (then filtered); the move-name field follows without raising its change event.
class MoveNameChangeCommand final : public ICommand {
public:
    MoveNameChangeCommand(std::shared_ptr<Stance> commandStance, std::shared_ptr<Move> commandMove,
                          std::string text);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
    std::string text_;
    std::string oldName_;
};

/// Renames the move set when the text is a valid name: at most kMaxNameLength code points and none of the
/// characters a file name may not hold here (NUL, "/"). A refused text is still recorded; either way the
/// name field shows the move set's name afterwards. The file name itself is the store's business.
class MoveSetNameChangeCommand final : public ICommand {
public:
    static constexpr std::size_t kMaxNameLength = 50;

    MoveSetNameChangeCommand(std::shared_ptr<MoveSet> newMoveSet, std::string text);
    void Execute() override;
    void Undo() override;

    static bool IsAcceptedName(const std::string& text);

private:
    void UpdateVisuals();
    std::shared_ptr<MoveSet> moveSet_;
    std::string text_;
    std::string oldName_;
};

/// A move's duration in seconds (the handler clamps it to at most 10 s).
class MoveDurationChangeCommand final : public ICommand {
public:
    MoveDurationChangeCommand(std::shared_ptr<Stance> commandStance, std::shared_ptr<Move> commandMove,
                              float value);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
    float value_;
    float oldValue_;
};

/// A move's layer (the handler's dropdown offers 0 to 10).
class MoveLayerChangeCommand final : public ICommand {
public:
    MoveLayerChangeCommand(std::shared_ptr<Stance> commandStance, std::shared_ptr<Move> commandMove,
                           int layer);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
    int layer_;
    int oldLayer_;
};

/// A move's input type; Passive and PlayAtStart store "" as the input. Keyframes given are added with it
/// through a nested SetKeyframesCommand.
class MoveInputTypeChangeCommand final : public ICommand {
public:
    MoveInputTypeChangeCommand(std::shared_ptr<Stance> commandStance, std::shared_ptr<Move> commandMove,
                               bw::inputType inputType,
                               std::vector<std::shared_ptr<JointMove>> newJointMoves);
    ~MoveInputTypeChangeCommand() override;
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
    bw::inputType inputType_;
    bw::inputType oldInputType_;
    std::string oldPlayerInput_;
    std::unique_ptr<SetKeyframesCommand> setKeyframes_;
};

/// A stance-change move's stance-change type; Replace on a move that is not OnClick also makes it OnClick
/// (a nested MoveInputTypeChangeCommand), and one undo restores both.
class MoveStanceChangeTypeChangeCommand final : public ICommand {
public:
    MoveStanceChangeTypeChangeCommand(std::shared_ptr<Stance> commandStance,
                                      std::shared_ptr<Move> commandMove,
                                      bw::stanceChangeType stanceChangeType);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
    bw::stanceChangeType type_;
    bw::stanceChangeType oldType_;
    std::unique_ptr<MoveInputTypeChangeCommand> inputTypeChange_;
};

/// Mirrors one move left to right; mirroring is its own inverse.
class MirrorMoveCommand final : public ICommand {
public:
    MirrorMoveCommand(std::shared_ptr<Stance> commandStance, std::shared_ptr<Move> commandMove);
    void Execute() override;
    void Undo() override;

private:
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
};

/// Mirrors every move of a stance, in list order.
class MirrorStanceCommand final : public ICommand {
public:
    explicit MirrorStanceCommand(std::shared_ptr<Stance> newStance);
    void Execute() override;
    void Undo() override { Execute(); }

private:
    std::shared_ptr<Stance> stance_;
};

/// Mirrors every move of every stance.
class MirrorAllCommand final : public ICommand {
public:
    explicit MirrorAllCommand(std::shared_ptr<MoveSet> newMoveSet);
    void Execute() override;
    void Undo() override { Execute(); }

private:
    std::shared_ptr<MoveSet> moveSet_;
};

}  // namespace bw
