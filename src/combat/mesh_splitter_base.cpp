/*
 * Sorts the source triangles into an upper and a lower half and cuts those that cross the plane,
 * then offers the step that doubles cap points for both halves. The classification of all vertices
 * comes first, since every later choice reads it. Each triangle is loaded into a scratch array
 * from which the cutting methods read their corners, so they rely on the caller having filled it.
 * New triangles keep the winding of the one they replace.
 */
#include "src/combat/mesh_splitter_base.h"

#include "engine/core/transform.h"
#include "src/combat/mesh_container.h"
#include "src/combat/plane_classification.h"

namespace bw {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
// The crossing vertex of a cut edge, always made from its Up end towards its Down end.
int Crossing(MeshContainer& mesh, int a, int b) {
    // Neighbouring triangles run along a shared edge in opposite directions. The fixed order gives
    // both the same request and so the same vertex, which keeps the cut free of gaps.
    return mesh.sides.Side(a) == PlaneSide::Up ? mesh.CrossingVertex(a, b) : mesh.CrossingVertex(b, a);
}
}  // namespace

MeshSplitterBase::MeshSplitterBase(MeshContainer& meshContainer, const PlaneMath& splitPlane,
                                   const Quaternion& splitRotation)
    : _mesh(meshContainer),
      _splitPlane(splitPlane),
      _splitRotation(splitRotation),
      _ownRotation(meshContainer.transform ? meshContainer.transform->rotation() : Quaternion::identity) {}

void MeshSplitterBase::SetCapUV(bool useCapUV, bool customUV, Vector2 uvMin, Vector2 uvMax) {
    UseCapUV = useCapUV;
    CustomUV = customUV;
    CapUVMin = uvMin;
    CapUVMax = uvMax;
}

bool MeshSplitterBase::MeshSplit() {
    if (!_mesh.ClassifySides(_splitPlane)) return false;
    const std::vector<int>& tris = _mesh.triangles;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        for (int k = 0; k < 3; ++k) triIndicies[k] = tris[t + size_t(k)];
        const int subMesh = _mesh.triangleSubMesh[t / 3];
        const auto sort = _mesh.sides.Sort(triIndicies[0], triIndicies[1], triIndicies[2], _mesh.wsVerts);
        switch (sort.cut) {
            case PlaneClassification::Cut::Whole:
                _mesh.AddTriangle(sort.half == PlaneSide::Up, triIndicies[0], triIndicies[1], triIndicies[2],
                                  subMesh);
                break;
            case PlaneClassification::Cut::TwoEdges:
                // Turns the triangle so the lone vertex lands at offset + 1: lone 0 gives offset 2
                // and the order 2, 0, 1.
                SplitTriangle((sort.lone + 2) % 3, subMesh);
                break;
            case PlaneClassification::Cut::ThroughVertex:
                SplitTriangleAlternative(sort.edge, subMesh);
                break;
        }
    }
    return true;
}

// Cuts off the corner q as one triangle and divides the remaining four-sided piece p, i0, i1, r
// along the diagonal from p to i1.
void MeshSplitterBase::SplitTriangle(int offset, int subMesh) {
    const int p = triIndicies[offset % 3], q = triIndicies[(offset + 1) % 3],
              r = triIndicies[(offset + 2) % 3];
    const int i0 = Crossing(_mesh, p, q);
    const int i1 = Crossing(_mesh, q, r);
    smallTri[0] = i0, smallTri[1] = q, smallTri[2] = i1;
    bigTri[0] = p, bigTri[1] = i0, bigTri[2] = i1;
    bigTri[3] = p, bigTri[4] = i1, bigTri[5] = r;
    const bool smallUp = _mesh.sides.Side(q) == PlaneSide::Up;
    _mesh.AddTriangle(smallUp, smallTri[0], smallTri[1], smallTri[2], subMesh);
    _mesh.AddTriangle(!smallUp, bigTri[0], bigTri[1], bigTri[2], subMesh);
    _mesh.AddTriangle(!smallUp, bigTri[3], bigTri[4], bigTri[5], subMesh);
}

// The vertex in the plane belongs to both pieces, so only one crossing vertex is needed: s, e, v
// becomes s, i, v and i, e, v.
void MeshSplitterBase::SplitTriangleAlternative(int k, int subMesh) {
    const int s = triIndicies[k % 3], e = triIndicies[(k + 1) % 3], v = triIndicies[(k + 2) % 3];
    const int i = Crossing(_mesh, s, e);
    const bool startUp = _mesh.sides.Side(s) == PlaneSide::Up;
    _mesh.AddTriangle(startUp, s, i, v, subMesh);
    _mesh.AddTriangle(!startUp, i, e, v, subMesh);
}

void MeshSplitterBase::AddCapVertices(const std::vector<int>& points, const std::vector<Vector2>& uvs,
                                      std::vector<int>& up, std::vector<int>& down) {
    // The plane's normal is in world space; undoing the object's rotation brings it into mesh
    // space, where the vertex normals are stored.
    const Vector3 n = Quaternion::Inverse(_ownRotation) * _splitPlane.Normal;
    up.resize(points.size());
    down.resize(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        if (UseCapUV) {
            up[k] = _mesh.AddCapVertex(points[k], -n, uvs[k]);
            down[k] = _mesh.AddCapVertex(points[k], n, uvs[k]);
        } else {
            up[k] = _mesh.AddCapVertex(points[k], -n);
            down[k] = _mesh.AddCapVertex(points[k], n);
        }
    }
}

}  // namespace bw
