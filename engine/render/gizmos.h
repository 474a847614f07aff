#pragma once
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {

/// Debug lines in world space. They are always recorded (tests read them) but drawn only while visible() is
/// on, as a developer's view switched on with SetVisible (off in play by default).
struct Gizmos {
    struct Line {
        Vector3 from, to;
        Color color;
        /// Game time after which the line is dropped; a line of duration 0 lasts one frame.
        double expires;
        bool depthTest;
    };

    /// Colour of the overloads that take none.
    static inline Color color = Color::white;

    static void DrawLine(const Vector3& from, const Vector3& to) { DrawLine(from, to, color); }
    /// duration in seconds of game time.
    static void DrawLine(const Vector3& from, const Vector3& to, const Color& c, float duration = 0,
                         bool depthTest = true);
    static void DrawRay(const Vector3& origin, const Vector3& direction, const Color& c, float duration = 0) {
        DrawLine(origin, origin + direction, c, duration);
    }
    static void DrawWireCube(const Vector3& center, const Vector3& size, const Color& c, float duration = 0);
    static void DrawWireSphere(const Vector3& center, float radius, const Color& c, float duration = 0);

    static bool visible();
    static void SetVisible(bool visible);
    static const std::vector<Line>& lines();
    static void Clear();
    /// Drops lines whose time is over (the pipeline calls it after each frame).
    static void EndFrame();
};

}  // namespace engine
