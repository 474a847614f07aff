/*
 * Turns closed 2D loops into counter-clockwise triangles by driving GLU's tessellator through
 * callbacks. Tessellate checks the input and feeds each loop as a contour; the callbacks write
 * triangles, blended points and the first error into the one Result that a Session points to. On
 * an error the triangle list comes back empty.
 */
#include "src/combat/section_tessellator.h"

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace bw {

namespace {

// Vertex data handed to GLU: index + 1, so that GLU's null means "no vertex".
void* Tag(int index) {
    return reinterpret_cast<void*>(intptr_t(index) + 1);
}
int Untag(void* data) {
    return int(reinterpret_cast<intptr_t>(data)) - 1;
}

// The state shared by the callbacks of one Tessellate call, handed to GLU as the polygon's user
// pointer. corner gathers the triangle being built and holds at most two indices between
// callbacks.
struct Session {
    const std::vector<SectionTessellator::Point>* points = nullptr;
    SectionTessellator::Result* result = nullptr;
    std::vector<int> corner;

    SectionTessellator::Point At(int i) const {
        const size_t n = points->size();
        // With 10 input points, index 9 reads points[9] and index 12 reads added[2].
        return size_t(i) < n ? (*points)[size_t(i)] : result->added[size_t(i) - n].at;
    }
};

void APIENTRY OnBegin(GLenum, void*) {}
// Does nothing, but must be registered: with an edge-flag callback GLU emits separate triangles
// only, no fans or strips. OnVertex depends on that when it cuts the vertex stream into threes,
// and OnBegin when it ignores the primitive type.
void APIENTRY OnEdgeFlag(GLboolean, void*) {}
void APIENTRY OnEnd(void*) {}

void APIENTRY OnVertex(void* vertex, void* user) {
    auto* s = static_cast<Session*>(user);
    s->corner.push_back(Untag(vertex));
    if (s->corner.size() == 3) {
        s->result->triangles.insert(s->result->triangles.end(), s->corner.begin(), s->corner.end());
        s->corner.clear();
    }
}

void APIENTRY OnCombine(GLdouble coords[3], void* data[4], GLfloat weight[4], void** out, void* user) {
    auto* s = static_cast<Session*>(user);
    SectionTessellator::Blend b;
    for (int k = 0; k < 4; ++k) {
        // GLU passes null for slots it does not use, for example when only two vertices merge.
        b.index[k] = data[k] ? Untag(data[k]) : -1;
        b.weight[k] = data[k] ? weight[k] : 0.f;
    }
    b.at = {coords[0], coords[1]};
    // Stored before its index is handed out, so the index is the new total minus one: 10 input
    // points and the first added one give 11 - 1 = 10. A later blend may name this point in turn.
    s->result->added.push_back(b);
    *out = Tag(int(s->points->size() + s->result->added.size()) - 1);
}

void APIENTRY OnError(GLenum code, void* user) {
    auto* s = static_cast<Session*>(user);
    // The first error is kept; later ones do not overwrite it.
    if (s->result->error.empty())
        s->result->error = "tessellator error " + std::to_string(int(code)) + ": " +
                           reinterpret_cast<const char*>(gluErrorString(code));
}

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

}  // namespace

SectionTessellator::Result SectionTessellator::Tessellate(const std::vector<Point>& points,
                                                          const std::vector<std::vector<int>>& loops) {
    Result result;
    for (const Point& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            result.error = "a section point is not finite";
            return result;
        }
    // Checked up front, because the contour loop below uses these indices on coords without a
    // test.
    for (const auto& loop : loops)
        for (int i : loop)
            if (i < 0 || size_t(i) >= points.size()) {
                result.error = "a section loop names a point that does not exist";
                return result;
            }
    std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    if (!tess) {
        result.error = "no tessellator";
        return result;
    }
    Session session;
    session.points = &points;
    session.result = &result;
    using Callback = void(APIENTRY*)();
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&OnBegin));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&OnEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&OnVertex));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&OnCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&OnError));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<Callback>(&OnEnd));
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // The points lie in the xy plane, so +z is given as the normal; otherwise GLU would work one
    // out from the points.
    gluTessNormal(tess.get(), 0, 0, 1);

    // GLU keeps pointers to the coordinates until the polygon ends.
    std::vector<std::array<GLdouble, 3>> coords(points.size());
    for (size_t i = 0; i < points.size(); ++i) coords[i] = {points[i].x, points[i].y, 0};
    gluTessBeginPolygon(tess.get(), &session);
    for (const auto& loop : loops) {
        // One or two points enclose no area.
        if (loop.size() < 3) continue;
        gluTessBeginContour(tess.get());
        for (int i : loop) gluTessVertex(tess.get(), coords[size_t(i)].data(), Tag(i));
        gluTessEndContour(tess.get());
    }
    // GLU may hold back its callbacks until this call, so triangles and errors can be judged only
    // after it.
    gluTessEndPolygon(tess.get());
    if (!result.error.empty()) {
        result.triangles.clear();
        return result;
    }
    result.triangles.resize(result.triangles.size() / 3 * 3);

    // The tessellator winds every triangle alike; turn them all counter-clockwise by their total area, so
    // that zero-area ones follow the rest.
    double area = 0;
    for (size_t t = 0; t + 2 < result.triangles.size(); t += 3) {
        const Point a = session.At(result.triangles[t]), b = session.At(result.triangles[t + 1]),
                    c = session.At(result.triangles[t + 2]);
        // Adds twice the signed area: (0, 0), (1, 0), (0, 1) gives 1 * 1 - 0 * 0 = 1, and the same
        // corners with the last two swapped give -1. That swap is also how the winding is turned
        // below.
        area += (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }
    if (area < 0)
        for (size_t t = 0; t + 2 < result.triangles.size(); t += 3)
            std::swap(result.triangles[t + 1], result.triangles[t + 2]);
    return result;
}

}  // namespace bw
