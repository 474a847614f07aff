#pragma once

namespace bw {

/// The scene "FighterDemo": a floor, a light, a camera and one fighter standing in its sword stance with the
/// test sword in its right hand, on the fight's physics step.
void RegisterFighterDemoScene();

}  // namespace bw
