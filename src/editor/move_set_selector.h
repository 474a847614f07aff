#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace bw {

class MoveSet;

/// A plain list of the stored move sets, each button opening the editor on a copy of that set, and an
/// "Add" button for a new one.
class MoveSetSelector : public engine::Cloneable<MoveSetSelector> {
public:
    /// Template name of a button with a text child.
    std::string buttonTemplate;

    void Start() override;
    /// A copy of moveSet (a new set for null) in the editor.
    static void SelectMoveSet(const std::shared_ptr<const MoveSet>& moveSet);
};

}  // namespace bw
