#pragma once
#include "src/modes/fight_setup.h"

namespace bw {

/// The one way to start a local fight, as a lobby, the single-player run, the move-set editor's test fight
/// and the quick fight (`--fight`, the main menu's button) do:
///
///     FightSetup setup;
///     setup.map = "map_ArenaOfBlades";
///     setup.seats = {FightSeat::Human(MoveSetHelpers::GetMovesetByName("moveset_basic_rapier")),
///                    FightSeat::Ai(MoveSetHelpers::GetMovesetByName("moveset_basic_kilij"))};
///     setup.seed = 7;
///     LocalFight::Start(std::move(setup));   // then run frames until LocalFight::Ready()
///
/// The scene gets the seats as "lobbyPlayers", "DoLocalMapInit" and the set-up's further parameters, so the
/// scene loader creates the referee, the fight set-up (PlayersManager) and the in-fight menu, and a restart
/// (SceneManagerWithParameters::ReloadScene) plays the same seats again.
struct LocalFight {
    /// Uses the match settings holder in charge (a lobby's, the single-player run's, the editor's) or, when
    /// none is, makes one; writes the set-up's map and time scale into it only when the set-up gives them;
    /// seeds the game's random numbers when it gives a seed; and asks for the load of the set-up's scene, or
    /// else the holder's selected map. False (logged) when the load cannot start (an unknown scene, another
    /// load running). The set-up's further parameters are moved into the scene's.
    static bool Start(FightSetup setup);
    /// The fight's scene has loaded, its referee and fighters exist.
    static bool Ready();
};

}  // namespace bw
