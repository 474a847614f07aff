#pragma once
#include <string>
#include <vector>

namespace bw {

/// The fight maps, each a scene whose name begins with "map_". Every map has:
///
///   "Main Camera"        a plain camera over the floor (the fight set-up turns it off when humans play)
///   "Sun"                the directional light
///   "Floor"              the walked-on surface, top at y = 0, with a sound material
///   walls / obstacles    solid, on the layer "MapPart" (MapLayers::kMapPart), with sound materials
///   "SpawnPoints"        four children, each facing the middle of the map, seat order
///   "Managers"           the parent the scene loader gives the referee and the fight set-up
///   "SoundManager", "BloodDecals"
///
/// and its navigation mesh, built from its own colliders when the scene loads. Fighters are 1.8 m tall;
/// the spawn points stand 5 m apart, the distance at which two fighters start to circle and close in.
struct FightMaps {
    /// A square arena walled in on every side: the default map.
    static constexpr const char* kArenaOfBlades = "map_ArenaOfBlades";
    /// A long hall with pillars down its sides; each pillar also stands on "RaycastOnly", where the AI
    /// looks for things to walk around.
    static constexpr const char* kColonnade = "map_Colonnade";
    /// An open octagonal platform without walls: a fighter pushed over the edge falls to its death.
    static constexpr const char* kHighRing = "map_HighRing";

    /// Registers the map scenes (and what they need: layers, the fighter and equipment templates). Safe to
    /// call more than once.
    static void Register();
    static const std::vector<std::string>& Names();
};

}  // namespace bw
