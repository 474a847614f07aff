#pragma once
#include <array>

namespace bw {

class MusicManager;

/// The game's music: clips under content/music/, made by tools/music_synth, and the music manager the main
/// menu places.
namespace MusicContent {

inline constexpr const char* kFolder = "music";
inline constexpr const char* kMenuIntro = "menu_intro.wav";
inline constexpr const char* kMenuLoop = "menu_loop.wav";
inline constexpr const char* kMenuEnding = "menu_ending.wav";
inline constexpr const char* kFightLoop = "fight_loop.wav";
/// Scenes that play the fight song; every other scene keeps the song that plays or falls back to the
/// menu song, which the list holds first (the run's screens load their picture scene additively and so
/// keep the menu song).
inline constexpr std::array<const char*, 4> kFightScenes{"map_ArenaOfBlades", "map_Colonnade", "map_HighRing",
                                                         "Tutorial"};

/// The object "MusicManager" with three sources on the mixer's Music group (none plays by itself) and the
/// song list; on the first visit it becomes the manager, on later ones its component removes itself.
MusicManager* PlaceMusicManager();

}  // namespace MusicContent
}  // namespace bw
