/*
 * Holds the working copy of a mesh while a plane splits it into an upper and a lower half.
 * MeshInitialize copies and checks the source, CalculateWorldSpace moves wsVerts into the world,
 * and ClassifySides sorts those against the plane. CrossingVertex and AddTriangle then build the
 * halves' triangle lists, FindBorder reads the cut's outline from the upper one, and CreateMesh
 * turns a list into a mesh. Source and added vertices share one index space: indices below
 * vertexCount are source vertices, and higher ones live in the lists ending in New.
 */
#include "src/combat/mesh_container.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "src/combat/mesh_solid.h"
#include "src/combat/plane_math.h"

namespace bw {

using engine::BoneWeight;
using engine::Color;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <class T>
void ReserveIfPresent(const std::vector<T>& source, std::vector<T>& fresh, size_t room) {
    fresh.clear();
    if (!source.empty()) fresh.reserve(room);
}

// Maps a shared index to its list: with a vertexCount of 100, index 103 reads fresh[3]. There is
// no range check, so the index has to exist already.
template <class T>
const T& At(const std::vector<T>& source, const std::vector<T>& fresh, int vertexCount, int index) {
    return index < vertexCount ? source[size_t(index)] : fresh[size_t(index - vertexCount)];
}

Vector4 Lerp4(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

Color LerpColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

MeshContainer::MeshContainer(engine::MeshFilter& filter)
    : Mesh(filter.mesh()), transform(filter.transform()) {}

MeshContainer::MeshContainer(engine::SkinnedMeshRenderer& renderer)
    : Mesh(renderer.sharedMesh()), transform(renderer.transform()), isAnimated(true) {
    // The order matters: bind poses and the indices in the bone weights refer to bones by position
    // in this list.
    for (engine::Transform* b : renderer.bones()) bones.emplace_back(b);
}

bool MeshContainer::MeshInitialize() {
    refusal.clear();
    if (!Mesh) return Refuse("no mesh");
    if (!transform) return Refuse("the mesh's transform is gone");
    const engine::Mesh& m = *Mesh;
    vertexCount = m.vertexCount();
    vertices = m.vertices();
    // Starts as a copy in local space that CalculateWorldSpace transforms in place. That call
    // therefore belongs once after each MeshInitialize; a second one would apply the matrices
    // twice.
    wsVerts = vertices;
    normals = m.normals();
    tangents = m.tangents();
    uv = m.uv(0);
    uv2 = m.uv(1);
    colors = m.colors();
    boneWeights = m.boneWeights();
    bindPoses = m.bindposes();
    triangles.clear();
    triangleSubMesh.clear();
    subMeshCount = m.subMeshCount();
    for (int s = 0; s < subMeshCount; ++s) {
        const engine::SubMeshDescriptor d = m.GetSubMesh(s);
        if (d.topology != engine::MeshTopology::Triangles) continue;
        for (int i : m.GetTriangles(s)) triangles.push_back(i + d.baseVertex);
        // Resizing fills only the new entries with s. Two triangles in submesh 0 and one in
        // submesh 1 give 0, 0, 1. A skipped submesh adds no entries but keeps its number.
        triangleSubMesh.resize(triangles.size() / 3, s);
    }
    // An attribute list of the wrong length would be read past its end; such a list counts as absent.
    auto fit = [&](auto& list) {
        if (list.size() != size_t(vertexCount)) list.clear();
    };
    fit(normals);
    fit(tangents);
    fit(uv);
    fit(uv2);
    fit(colors);
    // A skinned mesh cannot do without its weights, so a wrong count leads to a refusal below
    // instead of counting as absent.
    if (!isAnimated) fit(boneWeights);

    if (triangles.size() < 3) return Refuse("the mesh has no triangles");
    for (const Vector3& v : vertices)
        if (!Finite(v)) return Refuse("the mesh has a non-finite vertex position");
    // One triangle with area is enough, and the area test stops there, but the index check goes on
    // through all triangles. It runs before the area test because that test reads vertices by
    // those indices.
    bool area = false;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        for (int k = 0; k < 3; ++k)
            if (triangles[t + size_t(k)] < 0 || triangles[t + size_t(k)] >= vertexCount)
                return Refuse("a triangle index lies outside the vertices");
        if (!area) {
            const Vector3& a = vertices[size_t(triangles[t])];
            const Vector3 c = Vector3::Cross(vertices[size_t(triangles[t + 1])] - a,
                                             vertices[size_t(triangles[t + 2])] - a);
            area = c.sqrMagnitude() > 0;
        }
    }
    if (!area) return Refuse("every triangle of the mesh has zero area");
    if (isAnimated) {
        if (bones.empty()) return Refuse("the skinned mesh has no bones");
        if (boneWeights.size() != size_t(vertexCount))
            return Refuse("the skinned mesh lacks a bone weight per vertex");
        if (bindPoses.size() != bones.size()) return Refuse("the skinned mesh lacks a bind pose per bone");
        for (const auto& b : bones)
            if (!b) return Refuse("a bone of the skinned mesh is gone");
        const int n = int(bones.size());
        for (const BoneWeight& w : boneWeights)
            for (int i : {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3})
                if (i < 0 || i >= n)
                    return Refuse("a bone weight names a bone the skinned mesh does not have");
    }

    const size_t room = size_t(vertexCount / 2);
    wsVertsNew.clear();
    wsVertsNew.reserve(room);
    verticesNew.clear();
    verticesNew.reserve(room);
    ReserveIfPresent(normals, normalsNew, room);
    ReserveIfPresent(tangents, tangentsNew, room);
    ReserveIfPresent(uv, uvNew, room);
    ReserveIfPresent(uv2, uv2New, room);
    ReserveIfPresent(colors, colorsNew, room);
    ReserveIfPresent(boneWeights, boneWeightsNew, room);
    trisUp.clear();
    trisDown.clear();
    // Room for 1.5 times the source indices on each side, so 600 indices reserve 900. This only
    // saves reallocations; the lists can grow past it.
    trisUp.reserve(size_t(1.5 * double(triangles.size())));
    trisDown.reserve(size_t(1.5 * double(triangles.size())));
    subMeshUp.clear();
    subMeshDown.clear();
    crossings_.clear();
    // Marks the closed test as not yet done; SourceIsClosed runs it on first use.
    closed_ = -1;
    return true;
}

void MeshContainer::CalculateWorldSpace() {
    if (isAnimated)
        CalculateWorldSpaceAnimated();
    else
        CalculateWorldSpaceStatic();
}

void MeshContainer::CalculateWorldSpaceStatic() {
    if (!transform) return;
    const Matrix4x4& m = transform->localToWorldMatrix();
    for (Vector3& v : wsVerts) v = m.MultiplyPoint3x4(v);
}

// Each bone's matrix takes a vertex from mesh space through the bind pose into the bone's space
// and on to the world, so the renderer's own transform plays no part. A bone without a transform
// or bind pose keeps the identity.
void MeshContainer::CalculateWorldSpaceAnimated() {
    std::vector<Matrix4x4> skin(bones.size(), Matrix4x4::identity);
    for (size_t b = 0; b < bones.size() && b < bindPoses.size(); ++b)
        if (bones[b]) skin[b] = bones[b]->localToWorldMatrix() * bindPoses[b];
    const int n = int(skin.size());
    for (size_t i = 0; i < wsVerts.size() && i < boneWeights.size(); ++i) {
        const BoneWeight& w = boneWeights[i];
        const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        // Only the upper three rows are overwritten, which leaves the last row at 0, 0, 0, 1 as an
        // affine matrix needs. The weights are used as given and are expected to sum to 1.
        Matrix4x4 blend = Matrix4x4::identity;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) {
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    if (idx[k] >= 0 && idx[k] < n) sum += wt[k] * skin[size_t(idx[k])](row, col);
                blend(row, col) = sum;
            }
        wsVerts[i] = blend.MultiplyPoint3x4(wsVerts[i]);
    }
}

// Both ends have to be source vertices, since they are read straight from the source lists. Every
// attribute present gets exactly one entry; skipping one would shift all later indices in its
// list. With a vertexCount of 100 and 4 vertices added so far, the new index is 104. Bone weights
// are not blended but taken from the nearer end, and at t = 0.5 from the second.
int MeshContainer::AddLerpVertex(int from, int to, float t) {
    const int index = vertexCount + int(verticesNew.size());
    const float tc = t < 0 ? 0 : (t > 1 ? 1 : t);
    const size_t f = size_t(from), e = size_t(to);
    verticesNew.push_back(vertices[f] + (vertices[e] - vertices[f]) * tc);
    wsVertsNew.push_back(wsVerts[f] + (wsVerts[e] - wsVerts[f]) * tc);
    if (!normals.empty()) normalsNew.push_back(normals[f] + (normals[e] - normals[f]) * tc);
    if (!tangents.empty()) tangentsNew.push_back(Lerp4(tangents[f], tangents[e], tc));
    if (!uv.empty()) uvNew.push_back(uv[f] + (uv[e] - uv[f]) * tc);
    if (!uv2.empty()) uv2New.push_back(uv2[f] + (uv2[e] - uv2[f]) * tc);
    if (!colors.empty()) colorsNew.push_back(LerpColor(colors[f], colors[e], tc));
    if (!boneWeights.empty()) boneWeightsNew.push_back(t >= 0.5f ? boneWeights[e] : boneWeights[f]);
    return index;
}

int MeshContainer::AddCapVertex(int refIndex, const Vector3& normal) {
    Vector2 capUV = Vector2Zero;
    if (!uv.empty()) capUV = At(uv, uvNew, vertexCount, refIndex);
    return AddCapVertex(refIndex, normal, capUV);
}

// Copies a vertex so that the cap can have its own normal and uv without changing the surface
// beside it. No world position is stored, so cap vertices have to come after all lerp and blend
// vertices; otherwise wsVertsNew would no longer line up with verticesNew.
int MeshContainer::AddCapVertex(int refIndex, const Vector3& normal, const Vector2& capUV) {
    const int index = vertexCount + int(verticesNew.size());
    // The source may be an element of verticesNew itself; push_back allows that even when it
    // reallocates.
    verticesNew.push_back(At(vertices, verticesNew, vertexCount, refIndex));
    if (!uv2.empty()) uv2New.push_back(At(uv2, uv2New, vertexCount, refIndex));
    if (!colors.empty()) colorsNew.push_back(At(colors, colorsNew, vertexCount, refIndex));
    if (!boneWeights.empty())
        boneWeightsNew.push_back(At(boneWeights, boneWeightsNew, vertexCount, refIndex));
    if (!normals.empty()) normalsNew.push_back(normal);
    if (!uv.empty()) uvNew.push_back(capUV);
    if (!tangents.empty()) {
        const Vector3 cF = Vector3::Cross(normal, Vector3Fwd);
        const Vector3 cU = Vector3::Cross(normal, Vector3Up);
        // The longer product is taken because one of them vanishes when the normal is parallel to
        // its axis: a normal along Vector3Up makes cU zero, and cF is used.
        const Vector3 c = cF.sqrMagnitude() > cU.sqrMagnitude() ? cF : cU;
        const float length = c.magnitude();
        tangentsNew.push_back(length > 0.00001f ? Vector4{c.x / length, c.y / length, c.z / length, 0}
                                                : Vector4Zero);
    }
    return index;
}

// Sums up to four vertices, source or added, by weight. A slot with a negative index or zero
// weight is skipped, and the weights are not normalised here. Bone weights come whole from the
// heaviest vertex, the first one on a tie: weights 0.4, 0.4, 0.2 pick the first.
int MeshContainer::AddBlendVertex(const int refIndices[4], const float weights[4]) {
    const int index = vertexCount + int(verticesNew.size());
    Vector3 p, w, n;
    Vector4 tg;
    Vector2 t0, t1;
    Color col{0, 0, 0, 0};
    int heaviest = refIndices[0];
    float most = -1;
    for (int k = 0; k < 4; ++k) {
        const int r = refIndices[k];
        const float f = weights[k];
        if (r < 0 || f == 0) continue;
        if (f > most) {
            most = f;
            heaviest = r;
        }
        p += At(vertices, verticesNew, vertexCount, r) * f;
        w += At(wsVerts, wsVertsNew, vertexCount, r) * f;
        if (!normals.empty()) n += At(normals, normalsNew, vertexCount, r) * f;
        if (!tangents.empty()) {
            const Vector4& a = At(tangents, tangentsNew, vertexCount, r);
            tg = Vector4{tg.x + a.x * f, tg.y + a.y * f, tg.z + a.z * f, tg.w + a.w * f};
        }
        if (!uv.empty()) t0 += At(uv, uvNew, vertexCount, r) * f;
        if (!uv2.empty()) t1 += At(uv2, uv2New, vertexCount, r) * f;
        if (!colors.empty()) {
            const Color& c = At(colors, colorsNew, vertexCount, r);
            col = Color{col.r + c.r * f, col.g + c.g * f, col.b + c.b * f, col.a + c.a * f};
        }
    }
    verticesNew.push_back(p);
    wsVertsNew.push_back(w);
    if (!normals.empty()) normalsNew.push_back(n);
    if (!tangents.empty()) tangentsNew.push_back(tg);
    if (!uv.empty()) uvNew.push_back(t0);
    if (!uv2.empty()) uv2New.push_back(t1);
    if (!colors.empty()) colorsNew.push_back(col);
    if (!boneWeights.empty())
        boneWeightsNew.push_back(At(boneWeights, boneWeightsNew, vertexCount, heaviest));
    return index;
}

// Renumbers the vertices in order of first use and leaves unused ones out: indices 7, 3, 7 become
// 0, 1, 0 with order 7, 3. The container's own lists stay unchanged, so both halves can be built
// from them in turn.
std::shared_ptr<engine::Mesh> MeshContainer::CreateMesh(const std::vector<int>& tris,
                                                        const std::vector<int>& triSubMeshes) {
    std::vector<int> remap(size_t(vertexCount) + verticesNew.size(), -1);
    std::vector<int> order;
    std::vector<int> numbered(tris.size());
    for (size_t k = 0; k < tris.size(); ++k) {
        int& slot = remap[size_t(tris[k])];
        if (slot < 0) {
            slot = int(order.size());
            order.push_back(tris[k]);
        }
        numbered[k] = slot;
    }
    const size_t n = order.size();
    std::vector<Vector3> pos(n), nrm(normals.empty() ? 0 : n);
    std::vector<Vector4> tan(tangents.empty() ? 0 : n);
    std::vector<Vector2> t0(uv.empty() ? 0 : n), t1(uv2.empty() ? 0 : n);
    std::vector<Color> col(colors.empty() ? 0 : n);
    std::vector<BoneWeight> bw(boneWeights.empty() ? 0 : n);
    for (size_t k = 0; k < n; ++k) {
        const int i = order[k];
        pos[k] = At(vertices, verticesNew, vertexCount, i);
        if (!nrm.empty()) nrm[k] = At(normals, normalsNew, vertexCount, i);
        if (!tan.empty()) tan[k] = At(tangents, tangentsNew, vertexCount, i);
        if (!t0.empty()) t0[k] = At(uv, uvNew, vertexCount, i);
        if (!t1.empty()) t1[k] = At(uv2, uv2New, vertexCount, i);
        if (!col.empty()) col[k] = At(colors, colorsNew, vertexCount, i);
        if (!bw.empty()) bw[k] = At(boneWeights, boneWeightsNew, vertexCount, i);
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = Mesh ? Mesh->name : std::string();
    mesh->SetVertices(std::move(pos));
    mesh->SetNormals(std::move(nrm));
    mesh->SetTangents(std::move(tan));
    mesh->SetUVs(0, std::move(t0));
    mesh->SetUVs(1, std::move(t1));
    mesh->SetColors(std::move(col));
    mesh->SetBoneWeights(std::move(bw));
    // The source's submesh count is kept even where a half has no triangles for one, so submesh
    // numbers mean the same in both halves.
    const int count = subMeshCount > 0 ? subMeshCount : 1;
    std::vector<std::vector<int>> lists(static_cast<size_t>(count));
    for (size_t t = 0; t + 2 < numbered.size(); t += 3) {
        // A triangle without an entry, or with a submesh number out of range, goes to submesh 0.
        int s = t / 3 < triSubMeshes.size() ? triSubMeshes[t / 3] : 0;
        if (s < 0 || s >= count) s = 0;
        lists[size_t(s)].insert(lists[size_t(s)].end(), numbered.begin() + long(t),
                                numbered.begin() + long(t) + 3);
    }
    mesh->SetSubMeshCount(count);
    for (int s = 0; s < count; ++s) mesh->SetTriangles(lists[size_t(s)], s, false);
    mesh->SetBindposes(bindPoses);
    mesh->RecalculateBounds();
    return mesh;
}

bool MeshContainer::ClassifySides(const PlaneMath& plane) {
    if (!plane.IsUsable())
        return Refuse("the split plane has a non-finite point or a zero or non-finite normal");
    if (!sides.Classify(plane, wsVerts)) return Refuse("a vertex has a non-finite world position");
    // Cached crossing points belong to the previous plane and would be wrong for this one.
    crossings_.clear();
    return true;
}

// Triangles that share a cut edge get the same new vertex, so the halves stay joined along it. The
// key depends on the order, so callers have to pass the upper end first; the reverse order would
// add a second vertex for the same edge.
int MeshContainer::CrossingVertex(int upVertex, int downVertex) {
    const uint64_t key = (uint64_t(uint32_t(upVertex)) << 32) | uint32_t(downVertex);
    auto [it, fresh] = crossings_.try_emplace(key, 0);
    if (fresh) it->second = AddLerpVertex(upVertex, downVertex, sides.Crossing(upVertex, downVertex));
    return it->second;
}

// Keeps one submesh entry per three indices, which CreateMesh relies on when it looks up t / 3.
// The order a, b, c is kept, and with it the winding.
void MeshContainer::AddTriangle(bool upper, int a, int b, int c, int subMesh) {
    std::vector<int>& tris = upper ? trisUp : trisDown;
    tris.insert(tris.end(), {a, b, c});
    (upper ? subMeshUp : subMeshDown).push_back(subMesh);
}

// The reference can go stale as soon as another vertex is added.
const Vector3& MeshContainer::Position(int index) const {
    return At(vertices, verticesNew, vertexCount, index);
}

const Vector3& MeshContainer::WorldPosition(int index) const {
    return At(wsVerts, wsVertsNew, vertexCount, index);
}

// Finds the outline of the cut as directed edges of the upper half. In-plane vertices are welded
// by position, edges with both ends in the plane are collected, opposite pairs cancel, and the
// rest are put in loop order. The edges hold vertex indices, while border.weld gives the point
// each one belongs to.
MeshContainer::Border MeshContainer::FindBorder() const {
    Border border;
    // A value of -1 means the vertex is not an in-plane vertex of the upper half, and -2 that it
    // is collected but has no weld id yet.
    border.weld.assign(size_t(vertexCount) + verticesNew.size(), -1);
    std::vector<Vector3> points;
    std::vector<int> indices;
    for (int i : trisUp)
        if (InPlane(i) && border.weld[size_t(i)] == -1) {
            border.weld[size_t(i)] = -2;
            indices.push_back(i);
            points.push_back(Position(i));
        }
    int idCount = 0;
    // Vertices doubled at a uv or normal seam become one point here; without this, the edges on
    // the two sides of a seam would not cancel.
    const std::vector<int> ids = MeshSolid::Weld(points, &idCount);
    for (size_t k = 0; k < indices.size(); ++k) border.weld[size_t(indices[k])] = ids[k];

    auto key = [](int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); };
    std::vector<uint64_t> keys;
    std::vector<std::pair<int, int>> candidates;
    for (size_t t = 0; t + 2 < trisUp.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = trisUp[t + size_t(k)], b = trisUp[t + size_t((k + 1) % 3)];
            if (!InPlane(a) || !InPlane(b)) continue;
            const int wa = border.weld[size_t(a)], wb = border.weld[size_t(b)];
            // An edge whose ends weld to one point has no length and cannot be part of a border.
            if (wa == wb) continue;
            keys.push_back(key(wa, wb));
            candidates.emplace_back(a, b);
        }
    std::vector<uint64_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    auto count = [&](uint64_t k) {
        const auto range = std::equal_range(sorted.begin(), sorted.end(), k);
        return int(range.second - range.first);
    };
    // In-plane edges matched by one going the other way are inside the half; the rest are its border.
    std::unordered_map<uint64_t, int> open;
    for (size_t c = 0; c < candidates.size(); ++c) {
        const uint64_t k = keys[c];
        // Swapping the key's halves gives the same edge in the other direction. If 4 to 9 occurs
        // twice and 9 to 4 once, the surplus is 1: the first candidate is kept and the second
        // finds the count used up.
        const uint64_t back = (k << 32) | (k >> 32);
        const int surplus = count(k) - count(back);
        if (surplus <= 0) continue;
        auto [it, fresh] = open.try_emplace(k, surplus);
        if (it->second > 0) {
            --it->second;
            border.edges.push_back(candidates[c]);
        }
    }
    // In loop order where the loops allow it, so that linking finds each next edge at once.
    std::vector<std::vector<size_t>> from(static_cast<size_t>(idCount));
    // Filled from the last edge to the first, so that back() yields the earliest edge leaving a
    // point.
    for (size_t k = border.edges.size(); k-- > 0;)
        from[size_t(border.weld[size_t(border.edges[k].first)])].push_back(k);
    std::vector<char> used(border.edges.size(), 0);
    std::vector<std::pair<int, int>> ordered;
    ordered.reserve(border.edges.size());
    // Follows each edge to an unused one that starts at its end point, until none is left. Edges
    // A-B, C-A, B-C come out as A-B, B-C, C-A. The used flags make each edge appear exactly once,
    // even where loops touch or stay open.
    for (size_t start = 0; start < border.edges.size(); ++start) {
        size_t k = start;
        while (!used[k]) {
            used[k] = 1;
            ordered.push_back(border.edges[k]);
            auto& next = from[size_t(border.weld[size_t(border.edges[k].second)])];
            while (!next.empty() && used[next.back()]) next.pop_back();
            if (next.empty()) break;
            k = next.back();
        }
    }
    border.edges = std::move(ordered);
    return border;
}

// Tests the source triangles, not the halves, so the answer does not depend on how far the split
// has got. It is kept until the next MeshInitialize, and the refusal text is written only when the
// test actually runs.
bool MeshContainer::SourceIsClosed() {
    if (closed_ < 0) {
        std::string why;
        closed_ = MeshSolid::IsWatertight(vertices, triangles, &why) ? 1 : 0;
        if (!closed_) refusal = "caps need a closed mesh: " + why;
    }
    return closed_ == 1;
}

}  // namespace bw
