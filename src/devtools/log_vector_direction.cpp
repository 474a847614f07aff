/*
 * Measures and draws a direction against an up vector each frame. Update takes the positions, gets
 * the angle from AngleToUp, and lets it decide the colour and whether the limited ray is drawn.
 */
#include "src/devtools/log_vector_direction.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/gizmos.h"

namespace bw {

float LogVectorDirection::AngleToUp(const engine::Vector3& d, const engine::Vector3& up) {
    const float lengths = d.magnitude() * up.magnitude();
    // Guards the division below against a zero length.
    if (lengths < 1e-15f) return 0;
    // Rounding can push the quotient slightly past 1, where acos would give NaN.
    return std::acos(std::clamp(engine::Vector3::Dot(d, up) / lengths, -1.f, 1.f)) * engine::Mathf::Rad2Deg;
}

void LogVectorDirection::Update() {
    if (!missing_.Check(baseObject && startObject && targetObject, *this, "LogVectorDirection",
                        "base, start or target object"))
        return;
    const engine::Vector3 start = startObject->position();
    const engine::Vector3 toTarget = targetObject->position() - start;
    // When start and target coincide the direction is zero, so the angle is logged as 0.
    const engine::Vector3 d = toTarget.magnitude() <= 1e-5f ? engine::Vector3::zero : toTarget.normalized();
    const engine::Vector3 up = baseObject->up();
    const float a = AngleToUp(d, up);
    if (a > 90) {
        // Turned towards up about the axis both span; straight against up there is none, and no ray.
        const engine::Vector3 axis = engine::Vector3::Cross(d, up);
        // At 120 degrees the direction is turned by 30, which leaves it at 90 from up.
        if (axis.magnitude() > 1e-6f)
            engine::Gizmos::DrawRay(start, engine::Quaternion::AngleAxis(a - 90, axis.normalized()) * d,
                                    engine::Color::green);
    }
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, a);  // as "{0}" writes a float
    // to_chars writes no terminating zero, so the length comes from its end pointer.
    engine::Log::Info(std::string_view(text, size_t(written.ptr - text)));
    engine::Gizmos::DrawRay(start, d, a > 90 ? engine::Color::red : engine::Color::blue);
}

}  // namespace bw
