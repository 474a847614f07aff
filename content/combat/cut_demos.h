#pragma once

namespace bw {

/// The splittable templates and the cutting demo scenes: "LineCutDemo" (draw a line with the mouse while
/// Space is held), "MobileLineCutDemo" (swipe to cut, tap to push, icon buttons, orbit bars) and "CutterDemo"
/// (C cuts the middle box of a jointed chain). Reached only through --scene. With --demo-script each scene
/// plays a fixed set of cuts through the virtual mouse and keyboard, for screenshots.
struct CutDemos {
    static constexpr const char* kCube = "Splittables/Cube";
    static constexpr const char* kLBlock = "Splittables/LBlock";
    static constexpr const char* kPipe = "Splittables/Pipe";
    static constexpr const char* kSphere = "Splittables/Sphere";
    static constexpr const char* kTwoMaterialBox = "Splittables/TwoMaterialBox";
    static constexpr const char* kSkinnedBar = "Splittables/SkinnedBar";

    static void RegisterTemplates();
    static void RegisterScenes();
};

}  // namespace bw
