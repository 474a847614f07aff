#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace bw {

class PlaneMath;

enum class PlaneSide : int8_t { Down = -1, On = 0, Up = 1 };

/// Every vertex of a mesh sorted once against a cutting plane, so that a triangle and its neighbours agree on
/// which of their shared vertices lie in it. A vertex is On when its distance (PointSide / |Normal|, in
/// double) is within SplitterHelper::Threshold.
class PlaneClassification {
public:
    /// What becomes of one triangle.
    enum class Cut {
        Whole,     ///< goes whole to `half`
        TwoEdges,  ///< vertex `lone` is alone on its side; the edges lone-1/lone and lone/lone+1 are crossed
        ThroughVertex  ///< edge `edge` (edge, edge+1) is crossed, vertex edge+2 lies in the plane
    };
    struct Triangle {
        Cut cut = Cut::Whole;
        PlaneSide half = PlaneSide::Down;  ///< Whole: Up or Down
        int lone = 0;                      ///< TwoEdges: position 0..2 of the lone vertex
        int edge = 0;                      ///< ThroughVertex: position 0..2 of the crossed edge's start
    };

    /// False for a plane with a non-finite point, or a zero or non-finite normal, or a non-finite position.
    bool Classify(const PlaneMath& plane, const std::vector<engine::Vector3>& worldPositions);

    PlaneSide Side(int vertex) const { return side_[size_t(vertex)]; }
    double Distance(int vertex) const { return distance_[size_t(vertex)]; }
    int UpCount() const { return up_; }
    int DownCount() const { return down_; }
    /// Crossing parameter along the edge from an Up vertex to a Down one, from their distances: strictly
    /// inside 0..1, and the same for every triangle and seam copy that shares the edge.
    float Crossing(int upVertex, int downVertex) const;

    /// A triangle is cut only with vertices strictly on both sides; an uncut one goes to the half of its
    /// off-plane vertices, one wholly in the plane by its facing (along the normal: the lower half, whose top
    /// it is).
    Triangle Sort(int a, int b, int c, const std::vector<engine::Vector3>& worldPositions) const;

private:
    std::vector<PlaneSide> side_;
    std::vector<double> distance_;
    double normal_[3] = {0, 1, 0};
    int up_ = 0, down_ = 0;
};

/// Coordinates in the cutting plane: a world position, measured from the plane's Point and turned by the
/// inverse split rotation, gives x and z. Measuring from Point keeps them precise far from the origin.
struct PlaneFrame {
    engine::Quaternion inverse;
    engine::Vector3 point;
    /// +1 when the rotation's up axis points along the normal, -1 against it: a counter-clockwise (x, z)
    /// triangle then faces against the normal, out of the upper half, when facing is +1.
    int facing = 1;

    /// The split rotation is used as given unless its up axis lies nearly in the plane (then the shortest
    /// turn from up to the normal stands in).
    PlaneFrame(const PlaneMath& plane, const engine::Quaternion& splitRotation);
    engine::Vector2 ToPlane(const engine::Vector3& world) const;
};

}  // namespace bw
