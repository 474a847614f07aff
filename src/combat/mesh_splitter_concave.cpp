/*
 * Fills the section left by a cut, including sections with several loops or concave outlines.
 * Border edges of the upper half are collected with welded ids, projected into the plane and
 * linked end to end into closed loops. The tessellator turns the loops into triangles, which
 * gather in a list as vertex indices with optional texture coordinates and are then added to both
 * halves. Within a chain each edge's Left end meets the next edge's Right end, so a loop's corners
 * can be read from the Right ends alone. A border that does not close or cannot be filled refuses
 * the split.
 */
#include "src/combat/mesh_splitter_concave.h"

#include <algorithm>
#include <utility>

#include "engine/core/transform.h"
#include "src/combat/mesh_container.h"
#include "src/combat/plane_classification.h"
#include "src/combat/section_tessellator.h"
#include "src/combat/splitter_helper.h"

namespace bw {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using Edge = MeshSplitterConcave::Edge;

const Quaternion Edge::_cw90 = Quaternion::AngleAxis(90, Vector3{0, 0, 1});

namespace {
// The signed area spanned by a and b; zero means they are parallel.
float Cross2(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}
}  // namespace

// --- Edge ---

Vector2 Edge::Normal() {
    // A zero normal stands for one not calculated yet, so it is worked out on first use and kept.
    // An edge too short to have a direction stays at zero and is tried again on each call.
    if ((_normal - _zero).sqrMagnitude() < 9.9999994e-11f) CalculateNormal();
    return _normal;
}

void Edge::CalculateNormal() {
    const Vector2 d = _right - _left;
    const Vector3 n = _cw90 * Vector3{d.x, d.y, 0};
    const float length = Vector2{n.x, n.y}.magnitude();
    _normal = length > 0.00001f ? Vector2{n.x / length, n.y / length} : _zero;
}

// Solves for the fractions t and u at which the two lines meet. The margins at both ends keep
// edges that merely share a corner from counting, and parallel edges never count, even when they
// overlap. For (0,0)-(2,2) and (0,2)-(2,0), den is -8 and both numerators are -4, so t = u = 0.5.
bool Edge::EdgeIntersect(const Edge& other) const {
    const Vector2 p = _left, s = _right - _left;
    const Vector2 q = other._left, o = other._right - other._left;
    const float den = Cross2(s, o);
    if (den == 0) return false;
    const float t = Cross2(q - p, o) / den;
    const float u = Cross2(q - p, s) / den;
    return 0.00001f < t && t < 0.99999f && 0.00001f < u && u < 0.99999f;
}

void Edge::Flip() {
    std::swap(_left, _right);
    std::swap(IndexLeft, IndexRight);
    std::swap(UVLeft, UVRight);
    std::swap(WeldLeft, WeldRight);
    // The old normal belongs to the old direction; clearing it makes the next request calculate it
    // again.
    _normal = _zero;
}

// Direction counts: an edge and its flipped copy are not the same here.
bool Edge::SameVectors(const Edge& other) const {
    return SplitterHelper::CompareVector2(_left, other._left) &&
           SplitterHelper::CompareVector2(_right, other._right);
}

// Replaces two consecutive edges by the one that skips their common corner: A to B and B to C give
// A to C.
Edge Edge::MeltEdges(const Edge& edgeLeft, const Edge& edgeRight) {
    Edge e;
    e.IndexLeft = edgeLeft.IndexLeft;
    e.WeldLeft = edgeLeft.WeldLeft;
    e._left = edgeLeft._left;
    e.UVLeft = edgeLeft.UVLeft;
    e.IndexRight = edgeRight.IndexRight;
    e.WeldRight = edgeRight.WeldRight;
    e._right = edgeRight._right;
    e.UVRight = edgeRight.UVRight;
    return e;
}

// The edge that closes a triangle over two consecutive edges: A to B and B to C give C to A,
// opposite in direction to the melted edge.
Edge Edge::CloseEdges(const Edge& edgeLeft, const Edge& edgeRight) {
    Edge e;
    e.IndexLeft = edgeRight.IndexRight;
    e.WeldLeft = edgeRight.WeldRight;
    e._left = edgeRight._right;
    e.UVLeft = edgeRight.UVRight;
    e.IndexRight = edgeLeft.IndexLeft;
    e.WeldRight = edgeLeft.WeldLeft;
    e._right = edgeLeft._left;
    e.UVRight = edgeLeft.UVLeft;
    return e;
}

// --- Builder ---

MeshSplitterConcave::MeshSplitterConcave(MeshContainer& meshContainer, const PlaneMath& splitPlane,
                                         const Quaternion& splitRotation)
    : MeshSplitterBase(meshContainer, splitPlane, splitRotation) {
    _edges.reserve(size_t(std::max(meshContainer.vertexCount / 10, 0)));
}

void MeshSplitterConcave::AddEdge(int index0, int index1) {
    auto weldOf = [&](int index) {
        // An id from the found border wins; the position comparisons below serve only indices
        // without one.
        if (size_t(index) < weldOf_.size() && weldOf_[size_t(index)] >= 0) return weldOf_[size_t(index)];
        // Outside a found border: weld against the ends recorded so far.
        for (const Edge& e : _edges) {
            if (SplitterHelper::CompareVector3(_mesh.Position(e.IndexLeft), _mesh.Position(index)))
                return e.WeldLeft;
            if (SplitterHelper::CompareVector3(_mesh.Position(e.IndexRight), _mesh.Position(index)))
                return e.WeldRight;
        }
        if (weldOf_.size() <= size_t(index)) weldOf_.resize(size_t(index) + 1, -1);
        // The new id is one above all those in the table and in the recorded edges, so it cannot
        // join unrelated corners.
        int fresh = 0;
        for (int w : weldOf_) fresh = std::max(fresh, w + 1);
        for (const Edge& e : _edges) fresh = std::max({fresh, e.WeldLeft + 1, e.WeldRight + 1});
        weldOf_[size_t(index)] = fresh;
        return fresh;
    };
    const int w0 = weldOf(index0), w1 = weldOf(index1);
    // An edge whose ends weld together would be a chain that starts and ends at the same id
    // without enclosing anything.
    if (w0 == w1 || SplitterHelper::CompareVector3(_mesh.Position(index0), _mesh.Position(index1))) return;
    Edge e;
    e.IndexLeft = index0;
    e.IndexRight = index1;
    e.WeldLeft = w0;
    e.WeldRight = w1;
    _edges.push_back(e);
}

// Projects the ends from world space, so it has to run before anything that reads Left or Right.
// Linking needs only the weld ids.
void MeshSplitterConcave::CalculateRotatedEdges() {
    const PlaneFrame frame(_splitPlane, _splitRotation);
    for (Edge& e : _edges) {
        e.SetLeft(frame.ToPlane(_mesh.WorldPosition(e.IndexLeft)));
        e.SetRight(frame.ToPlane(_mesh.WorldPosition(e.IndexRight)));
    }
}

// Moves the nodes without copying and leaves source empty; the caller then erases that empty
// chain.
void MeshSplitterConcave::AttachLinkedList(std::list<int>& source, std::list<int>& destination) {
    destination.splice(destination.end(), source);
}

void MeshSplitterConcave::AttachLinkedListFlip(std::list<int>& source, std::list<int>& destination) {
    // Flipped edges run the other way, so they join in reverse order to keep the chain continuous.
    for (int i : source) _edges[size_t(i)].Flip();
    source.reverse();
    destination.splice(destination.end(), source);
}

// Starts with one chain per edge and lets the current chain swallow others at its Left end until
// it returns to its starting id. With edges written Right to Left as 1 to 2, 2 to 3 and 3 to 1,
// the chain ends at 2, then 3, then 1, and is closed.
bool MeshSplitterConcave::LinkEdges() {
    linkedBorders.clear();
    if (_edges.empty()) return true;
    std::list<std::list<int>> chains;
    for (size_t i = 0; i < _edges.size(); ++i) chains.push_back({int(i)});
    auto endOf = [&](const std::list<int>& c) { return _edges[size_t(c.back())].WeldLeft; };
    auto startOf = [&](const std::list<int>& c) { return _edges[size_t(c.front())].WeldRight; };
    auto current = chains.begin();
    auto candidate = LLCircularNext(chains, current);
    while (!chains.empty()) {
        bool attached = false;
        if (candidate != current) {
            const Edge& f = _edges[size_t(candidate->front())];
            if (endOf(*current) == f.WeldRight) {
                AttachLinkedList(*candidate, *current);
                attached = true;
            } else if (endOf(*current) == f.WeldLeft) {
                // If the chain ends at id 7 and a single edge runs from 9 to 7, flipping makes it
                // run from 7 to 9, and the chain now ends at 9.
                AttachLinkedListFlip(*candidate, *current);
                attached = true;
            }
        }
        if (attached) {
            chains.erase(candidate);
            // The chain has a new end, so candidates passed over before may fit now and the round
            // starts again.
            candidate = LLCircularNext(chains, current);
            if (endOf(*current) == startOf(*current)) {
                linkedBorders.push_back(*current);
                auto after = chains.erase(current);
                if (chains.empty()) break;
                current = after == chains.end() ? chains.begin() : after;
                candidate = LLCircularNext(chains, current);
            }
        } else {
            candidate = LLCircularNext(chains, candidate);
        }
        // A full round found no partner for this chain. The next chain gets its turn, and the
        // search stops once the last one in the list cannot grow either.
        if (candidate == current) {
            if (std::next(current) == chains.end()) break;
            current = LLCircularNext(chains, current);
            candidate = LLCircularNext(chains, current);
        }
    }
    if (!chains.empty()) return _mesh.Refuse("the section's border does not close");
    return true;
}

void MeshSplitterConcave::CheckNormals() {
    for (auto& border : linkedBorders) {
        if (border.empty()) continue;
        std::vector<int> order(border.begin(), border.end());
        // At its highest corner a loop cannot bend inwards, so the turn there tells which way the
        // whole loop runs, however concave it is elsewhere.
        size_t top = 0;
        for (size_t k = 1; k < order.size(); ++k)
            if (_edges[size_t(order[k])].Right().y > _edges[size_t(order[top])].Right().y) top = k;
        Edge& topEdge = _edges[size_t(order[top])];
        const Edge& next = _edges[size_t(order[(top + 1) % order.size()])];
        const Edge& prev = _edges[size_t(order[(top + order.size() - 1) % order.size()])];
        // The neighbour has to share the top corner itself, which may lie towards either side of
        // the edge in the list.
        const Edge& neighbour = SplitterHelper::CompareVector2(topEdge.Right(), next.Left()) ? next : prev;
        if (TestInnerSide(topEdge, neighbour, true) < 0)
            for (int i : order) _edges[size_t(i)].Flip();
    }
}

void MeshSplitterConcave::CreateUVs() {
    // One box around all loops gives separate parts of the section a common mapping. Left ends
    // suffice, because in a closed loop every corner is the Left end of some edge.
    Vector2 lo{0, 0}, hi{0, 0};
    bool any = false;
    for (const auto& border : linkedBorders)
        for (int i : border) {
            const Vector2 p = _edges[size_t(i)].Left();
            // The first point replaces the initial zeros, which would otherwise pull the box
            // towards the frame's origin.
            lo = any ? Vector2::Min(lo, p) : p;
            hi = any ? Vector2::Max(hi, p) : p;
            any = true;
        }
    const Vector2 size = hi - lo;
    auto map = [&](Vector2 p) {
        // A direction with almost no extent maps to 0 instead of dividing by a tiny size. With a
        // custom range from (0.5, 0) to (1, 0.5), the middle of the box becomes (0.75, 0.25).
        Vector2 t{size.x > SplitterHelper::Threshold ? (p.x - lo.x) / size.x : 0.f,
                  size.y > SplitterHelper::Threshold ? (p.y - lo.y) / size.y : 0.f};
        if (CustomUV) t = Vector2::Scale(CapUVMax - CapUVMin, t) + CapUVMin;
        return t;
    };
    for (const auto& border : linkedBorders)
        for (int i : border) {
            Edge& e = _edges[size_t(i)];
            e.UVLeft = map(e.Left());
            e.UVRight = map(e.Right());
        }
}

// Keeps corners in step with points, so an index means the same in both. Vertices the tessellator
// adds follow the border corners in the order given, and its triangles may refer to either kind.
bool MeshSplitterConcave::CreateTriangles() {
    std::vector<SectionTessellator::Point> points;
    std::vector<Edge> corners;
    std::vector<std::vector<int>> loops;
    for (const auto& border : linkedBorders) {
        loops.emplace_back();
        for (int i : border) {
            const Edge& e = _edges[size_t(i)];
            loops.back().push_back(int(points.size()));
            points.push_back({double(e.Right().x), double(e.Right().y)});
            corners.push_back(e);
        }
    }
    const SectionTessellator::Result result = SectionTessellator::Tessellate(points, loops);
    if (!result.error.empty()) return _mesh.Refuse("the cap could not be filled: " + result.error);
    for (const auto& blend : result.added) {
        int refs[4];
        Vector2 uvAt{0, 0};
        for (int k = 0; k < 4; ++k) {
            // A negative index marks an unused slot and is passed on as -1. The texture
            // coordinates are blended with the same weights as the vertex.
            refs[k] = blend.index[k] >= 0 ? corners[size_t(blend.index[k])].IndexRight : -1;
            if (blend.index[k] >= 0) uvAt += corners[size_t(blend.index[k])].UVRight * blend.weight[k];
        }
        Edge e;
        e.IndexRight = _mesh.AddBlendVertex(refs, blend.weight);
        e.SetRight(Vector2{float(blend.at.x), float(blend.at.y)});
        e.UVRight = uvAt;
        corners.push_back(e);
    }
    const int facing = PlaneFrame(_splitPlane, _splitRotation).facing;
    const auto& t = result.triangles;
    for (size_t k = 0; k + 2 < t.size(); k += 3) {
        const Edge &a = corners[size_t(t[k])], &b = corners[size_t(t[k + 1])], &c = corners[size_t(t[k + 2])];
        // The list holds the lower half's cap, which faces along the normal: clockwise in the plane frame.
        if (facing > 0)
            AddTriangle(a, c, b);
        else
            AddTriangle(a, b, c);
    }
    return true;
}

void MeshSplitterConcave::AddTriangle(const Edge& x, const Edge& y, const Edge& z) {
    // Every corner is listed again for each triangle, so cap triangles do not share vertices.
    // uvList runs parallel to triList when it is filled at all.
    triList.insert(triList.end(), {x.IndexRight, y.IndexRight, z.IndexRight});
    if (UseCapUV) uvList.insert(uvList.end(), {x.UVRight, y.UVRight, z.UVRight});
}

// Tells on which side of currentEdge the far end of nextEdge lies: 1 against the normal, -1 along
// it, 0 practically on the line. With normal (0, 1), Left at the origin and a point (1, -2), the
// distance is -2 and the result is 1.
int MeshSplitterConcave::TestInnerSide(Edge& currentEdge, const Edge& nextEdge, bool cw) {
    const Vector2 p = cw ? nextEdge.Right() : nextEdge.Left();
    const float d = Vector2::Dot(currentEdge.Normal(), p - currentEdge.Left());
    if (d < -0.000001f) return 1;
    if (d >= 0.000001f) return -1;
    return 0;
}

bool MeshSplitterConcave::TestNewEdgeIntersect(const Edge& edge, const std::list<int>& borderIndicies) const {
    for (int i : borderIndicies)
        if (edge.EdgeIntersect(_edges[size_t(i)])) return true;
    return false;
}

void MeshSplitterConcave::AddTrianglesToMesh() {
    std::vector<int> up, down;
    AddCapVertices(triList, uvList, up, down);
    for (size_t k = 0; k + 2 < triList.size(); k += 3) {
        // Both halves use the same triangles, but the upper cap faces the opposite way, so two
        // corners trade places to reverse its winding.
        _mesh.AddTriangle(true, up[k], up[k + 2], up[k + 1], 0);
        _mesh.AddTriangle(false, down[k], down[k + 1], down[k + 2], 0);
    }
}

bool MeshSplitterConcave::MeshCreateCaps() {
    // With all triangles on one side there is no section to fill, which counts as success.
    if (!_mesh.IsMeshSplit()) return true;
    if (!_mesh.SourceIsClosed()) return false;
    // The border consists of open edges, so it has to be read before cap triangles close them. Its
    // ids must also be in place before AddEdge looks them up.
    const MeshContainer::Border border = _mesh.FindBorder();
    _edges.clear();
    weldOf_ = border.weld;
    // The upper half's border runs a -> b; chains run from an edge's Right end to its Left end.
    for (const auto& [a, b] : border.edges) AddEdge(b, a);
    if (_edges.empty()) return true;
    triList.clear();
    uvList.clear();
    triList.reserve(size_t(_mesh.vertexCount / 4));
    uvList.reserve(size_t(_mesh.vertexCount / 4));
    CalculateRotatedEdges();
    if (!LinkEdges()) return false;
    // CreateTriangles copies the edges into its corners, so coordinates assigned after it would
    // not reach the cap.
    if (UseCapUV) CreateUVs();
    if (!CreateTriangles()) return false;
    // Comes after every step that can refuse, so a failed cap adds no triangles to either half.
    AddTrianglesToMesh();
    return true;
}

}  // namespace bw
