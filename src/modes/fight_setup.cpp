/*
 * Builds the seats a fight is started from. Both public builders go through one helper that sets
 * the kind, the move set and the seat's own copy of the default equipment, then add the one field
 * their kind needs. It also turns a fight's origin into text for log lines.
 */
#include "src/modes/fight_setup.h"

#include "src/movesets/move_class_helpers.h"
#include "src/movesets/move_set.h"

namespace bw {

namespace {
FightSeat Seated(FightSeat::Kind kind, std::shared_ptr<const MoveSet> moveSet) {
    FightSeat seat;
    seat.kind = kind;
    // As a lobby seat that chooses a move set: its default equipment, copied.
    if (moveSet) seat.equipment = MoveClassHelpers::CloneEquipmentList(moveSet->defaultEquipment);
    // Moved last, because the equipment above is still read through this pointer.
    seat.moveSet = std::move(moveSet);
    return seat;
}
}  // namespace

FightSeat FightSeat::Human(std::shared_ptr<const MoveSet> moveSet, engine::InputDevice::Id deviceId) {
    FightSeat seat = Seated(Kind::Human, std::move(moveSet));
    seat.deviceId = deviceId;
    return seat;
}

FightSeat FightSeat::Ai(std::shared_ptr<const MoveSet> moveSet,
                        std::shared_ptr<const CustomAiObject> aiData) {
    FightSeat seat = Seated(Kind::Ai, std::move(moveSet));
    seat.aiData = std::move(aiData);
    return seat;
}

const char* OriginName(FightSetup::Origin origin) {
    switch (origin) {
        case FightSetup::Origin::QuickFight:
            return "quick fight";
        case FightSetup::Origin::Lobby:
            return "lobby";
        case FightSetup::Origin::SinglePlayer:
            return "single-player run";
        case FightSetup::Origin::Tutorial:
            return "tutorial";
        case FightSetup::Origin::MoveEditor:
            return "move-set editor";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace bw
