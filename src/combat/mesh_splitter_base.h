#pragma once
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "src/combat/i_mesh_splitter.h"
#include "src/combat/plane_math.h"

namespace bw {

class MeshContainer;

/// What both cap builders share: the cap texture-coordinate settings, sorting and cutting the triangles into
/// the two halves, and adding a cap's vertices to both halves. The builders differ only in how they fill the
/// cap.
class MeshSplitterBase : public IMeshSplitter {
public:
    bool UseCapUV = false;
    bool CustomUV = false;
    engine::Vector2 CapUVMin{0, 0};
    engine::Vector2 CapUVMax{1, 1};

    void SetCapUV(bool useCapUV, bool customUV, engine::Vector2 uvMin, engine::Vector2 uvMax) override;
    bool MeshSplit() override;

    /// Cuts the scratch triangle whose vertex at offset + 1 is alone on its side.
    void SplitTriangle(int offset, int subMesh);
    /// Cuts the scratch triangle across edge k (k, k + 1); the vertex at k + 2 lies in the plane.
    virtual void SplitTriangleAlternative(int k, int subMesh);

protected:
    MeshSplitterBase(MeshContainer& meshContainer, const PlaneMath& splitPlane,
                     const engine::Quaternion& splitRotation);

    /// Adds each cap point twice, once per half, facing out of it; uvs is read only with UseCapUV.
    void AddCapVertices(const std::vector<int>& points, const std::vector<engine::Vector2>& uvs,
                        std::vector<int>& up, std::vector<int>& down);

    MeshContainer& _mesh;
    PlaneMath _splitPlane;
    engine::Quaternion _splitRotation;
    engine::Quaternion _ownRotation;
    int triIndicies[3] = {0, 0, 0};
    int smallTri[3] = {0, 0, 0};
    int bigTri[6] = {0, 0, 0, 0, 0, 0};
};

}  // namespace bw
