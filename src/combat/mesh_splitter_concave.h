#pragma once
#include <iterator>
#include <list>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "src/combat/mesh_splitter_base.h"
#include "src/combat/plane_math.h"

namespace bw {

class MeshContainer;

/// The cap builder for any section, concave ones and ones with holes included: cuts the triangles the plane
/// crosses, takes the upper half's open edges in the plane as the section's border, links them into closed
/// borders and fills all of them at once with GLU's tessellator (odd winding: a pipe's hole stays open, an
/// island in it is filled). Both halves get the cap, facing out of each.
class MeshSplitterConcave : public MeshSplitterBase {
public:
    /// One border edge in plane coordinates (x and z of the plane frame). In a chain, consecutive edges e, f
    /// meet at e.Left = f.Right.
    class Edge {
    public:
        static constexpr engine::Vector2 _zero{0, 0};
        /// Turns (x, y, 0) by 90 degrees about (0, 0, 1): (-y, x, 0).
        static const engine::Quaternion _cw90;

        int IndexLeft = 0;
        int IndexRight = 0;
        /// Welded vertex ids of the ends (equal ids link).
        int WeldLeft = -1;
        int WeldRight = -1;
        engine::Vector2 UVLeft{0, 0};
        engine::Vector2 UVRight{0, 0};

        const engine::Vector2& Left() const { return _left; }
        const engine::Vector2& Right() const { return _right; }
        void SetLeft(engine::Vector2 v) {
            _left = v;
            _normal = _zero;
        }
        void SetRight(engine::Vector2 v) {
            _right = v;
            _normal = _zero;
        }
        /// Unit normal to the left of Left -> Right (counter-clockwise); (0,0) for an edge shorter than
        /// 0.00001.
        engine::Vector2 Normal();
        void CalculateNormal();
        /// The two segments cross inside both (shared ends never count; parallel ones never cross).
        bool EdgeIntersect(const Edge& other) const;
        void Flip();
        bool SameVectors(const Edge& other) const;
        static Edge MeltEdges(const Edge& edgeLeft, const Edge& edgeRight);
        static Edge CloseEdges(const Edge& edgeLeft, const Edge& edgeRight);

    private:
        engine::Vector2 _left{0, 0};
        engine::Vector2 _right{0, 0};
        engine::Vector2 _normal{0, 0};
    };

    MeshSplitterConcave(MeshContainer& meshContainer, const PlaneMath& splitPlane,
                        const engine::Quaternion& splitRotation);

    bool MeshCreateCaps() override;

    /// Records a border edge unless its ends weld together (within 0.00001).
    void AddEdge(int index0, int index1);
    void CalculateRotatedEdges();
    /// Links the edges into closed borders; false when a chain does not close.
    bool LinkEdges();
    void AttachLinkedList(std::list<int>& source, std::list<int>& destination);
    void AttachLinkedListFlip(std::list<int>& source, std::list<int>& destination);
    /// Turns each border so that its top edge's corner is convex (not used by the tessellated caps).
    void CheckNormals();
    /// One box over all borders; an axis of extent at most SplitterHelper::Threshold maps to 0.
    void CreateUVs();
    /// Fills every border at once through the tessellator; false when it fails.
    bool CreateTriangles();
    void AddTriangle(const Edge& x, const Edge& y, const Edge& z);
    int TestInnerSide(Edge& currentEdge, const Edge& nextEdge, bool cw);
    bool TestNewEdgeIntersect(const Edge& edge, const std::list<int>& borderIndicies) const;
    void AddTrianglesToMesh();

    template <class T>
    static typename std::list<T>::iterator LLCircularNext(std::list<T>& list,
                                                          typename std::list<T>::iterator node) {
        auto next = std::next(node);
        return next == list.end() ? list.begin() : next;
    }
    template <class T>
    static typename std::list<T>::iterator LLCircularPrevious(std::list<T>& list,
                                                              typename std::list<T>::iterator node) {
        return node == list.begin() ? std::prev(list.end()) : std::prev(node);
    }

    const std::vector<Edge>& edges() const { return _edges; }
    const std::list<std::list<int>>& borders() const { return linkedBorders; }
    const std::vector<int>& capTriangles() const { return triList; }
    const std::vector<engine::Vector2>& capUVs() const { return uvList; }

private:
    std::vector<Edge> _edges;
    std::list<std::list<int>> linkedBorders;
    std::vector<int> triList;
    std::vector<engine::Vector2> uvList;
    std::vector<int> weldOf_;
};

}  // namespace bw
