#pragma once
#include <string>
#include <vector>

namespace bw {

/// Fills a plane section bounded by closed loops with triangles (GLU's polygon tessellator, odd winding
/// rule): a loop inside another is a hole, a loop inside that hole an island. Loops may touch or cross; where
/// they do, the tessellator adds points blended from the ones around them. No GL context is needed.
class SectionTessellator {
public:
    struct Point {
        double x = 0, y = 0;
    };
    /// An added point: weights of up to four earlier points (index -1 where unused).
    struct Blend {
        int index[4] = {-1, -1, -1, -1};
        float weight[4] = {0, 0, 0, 0};
        Point at;
    };
    struct Result {
        /// Three indices per triangle, each counter-clockwise (x to y positive); indices from points.size()
        /// on name entries of added.
        std::vector<int> triangles;
        std::vector<Blend> added;
        /// Empty on success.
        std::string error;
    };

    /// Every point must be finite; loops hold indices into points, each loop closed implicitly.
    static Result Tessellate(const std::vector<Point>& points, const std::vector<std::vector<int>>& loops);
};

}  // namespace bw
