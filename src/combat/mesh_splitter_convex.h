#pragma once
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "src/combat/i_mesh_splitter.h"
#include "src/combat/plane_math.h"

namespace bw {

class MeshContainer;

/// The cap builder for convex sections: cuts like the concave builder, then takes the border's vertices as
/// cap points, orders them by exact direction around the lowest one in the plane, drops points on straight
/// runs and closes each half with a fan from that lowest point. Right only where the section is convex.
class MeshSplitterConvex : public IMeshSplitter {
public:
    static constexpr engine::Vector2 Vector2Up{0, 1};

    bool UseCapUV = false;
    bool CustomUV = false;
    engine::Vector2 CapUVMin{0, 0};
    engine::Vector2 CapUVMax{1, 1};

    MeshSplitterConvex(MeshContainer& meshContainer, const PlaneMath& splitPlane,
                       const engine::Quaternion& splitRotation);

    void SetCapUV(bool useCapUV, bool customUV, engine::Vector2 uvMin, engine::Vector2 uvMax) override;
    bool MeshSplit() override;
    bool MeshCreateCaps() override;

    /// Cuts the scratch triangle whose vertex at offset + 1 is alone on its side.
    void SplitTriangle(int offset, int subMesh);
    /// Cuts the scratch triangle across edge k (k, k + 1), the vertex at k + 2 lying in the plane; logs
    /// "alt tri split".
    void SplitTriangleAlternative(int k, int subMesh);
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
    MeshContainer& _mesh;
    PlaneMath _splitPlane;
    engine::Quaternion _splitRotation;
    engine::Quaternion _ownRotation;
    std::vector<int> capInds;
    int triIndicies[3] = {0, 0, 0};
    int smallTri[3] = {0, 0, 0};
    int bigTri[6] = {0, 0, 0, 0, 0, 0};
    std::vector<int> capsSorted;
    std::vector<engine::Vector2> capsUV;
};

}  // namespace bw
