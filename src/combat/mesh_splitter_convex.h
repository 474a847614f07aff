#pragma once
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "src/combat/mesh_splitter_base.h"
#include "src/combat/plane_math.h"

namespace bw {

class MeshContainer;

/// The cap builder for convex sections: cuts like the concave builder, then takes the border's vertices as
/// cap points, orders them by exact direction around the lowest one in the plane, drops points on straight
/// runs and closes each half with a fan from that lowest point. Right only where the section is convex.
class MeshSplitterConvex : public MeshSplitterBase {
public:
    static constexpr engine::Vector2 Vector2Up{0, 1};

    MeshSplitterConvex(MeshContainer& meshContainer, const PlaneMath& splitPlane,
                       const engine::Quaternion& splitRotation);

    bool MeshCreateCaps() override;

    /// As the shared cut, and logs "alt tri split".
    void SplitTriangleAlternative(int k, int subMesh) override;
    /// Adds a cap point unless one at the same position (within 0.00001 per coordinate) is stored.
    void AddCapIndex(int index);
    /// Orders the cap points into capsSorted (and capsUV with UseCapUV).
    void CreateCap();

    static void Swap(std::vector<int>& array, int a, int b);
    /// Sorts index so that value[index[i]] ascends; equal values keep their order.
    static void GnomeSort(std::vector<int>& index, const std::vector<int>& value);
    /// The run of equal values that starts at position 1, ordered by increasing y, then x.
    static void SortEvenStart(std::vector<int>& index, const std::vector<int>& value,
                              const std::vector<engine::Vector2>& localVerts);
    /// The run of equal values that ends at the last position, ordered by decreasing y.
    static void SortEvenEnd(std::vector<int>& index, const std::vector<int>& value,
                            const std::vector<engine::Vector2>& localVerts);
    static bool SortLowY(engine::Vector2 a, engine::Vector2 b);

    const std::vector<int>& capPoints() const { return capInds; }
    const std::vector<int>& sortedCaps() const { return capsSorted; }
    const std::vector<engine::Vector2>& sortedCapUVs() const { return capsUV; }

private:
    std::vector<int> capInds;
    std::vector<int> capsSorted;
    std::vector<engine::Vector2> capsUV;
};

}  // namespace bw
