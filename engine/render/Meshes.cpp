// Procedural meshes. Every generator writes outward normals and
// counter-clockwise front faces (right-handed), with uvs for textures.
#include <atomic>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/Render.h"

namespace eng {
namespace {

std::atomic<uint64_t> gNextMeshId{1};
constexpr float kTau = glm::two_pi<float>();

// The three arrays grow together, so one index serves position, normal and uv; the first vertex
// gets 0.
uint32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Triangles (a, b, c) and (a, c, d) of a quad; flips them if the winding
// disagrees with the normal of a, so callers need not care about order.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // Both halves count, so a quad with a collapsed edge (a sphere's pole) still
    // gets a winding.
    const Vector3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]) +
                      glm::cross(m.positions[c] - m.positions[a], m.positions[d] - m.positions[a]);
    // Swapping b and d turns (a, b, c), (a, c, d) into (a, d, c), (a, c, b): the same quad seen
    // from the other side. The normal alone thus decides which side is the front.
    if (glm::dot(n, m.normals[a]) < 0) std::swap(b, d);
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A grid of (cols + 1) x (rows + 1) vertices from f(u, v) -> {position, normal},
// quads between neighbours.
template <class F>
void AddGrid(Mesh& m, int cols, int rows, F&& f) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    // Both ends are included: 4 columns and 1 row give 10 vertices and 4 quads. On a round shape
    // the last column repeats the place of the first with u = 1 instead of 0, so the texture does
    // not run backwards over the closing strip. Both cols and rows are divisors and must be at
    // least 1.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            const float u = float(i) / float(cols), v = float(j) / float(rows);
            auto [p, n] = f(u, v);
            AddVertex(m, p, n, {u, v});
        }
    const auto at = [&](int i, int j) { return base + static_cast<uint32_t>(j * (cols + 1) + i); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) AddQuad(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
}

// A flat ring (or disc with inner = 0) in the x/z plane at height y.
void AddAnnulus(Mesh& m, float inner, float outer, float y, int segments, Vector3 normal) {
    // u goes round the ring and v from the inner edge to the outer. With inner = 0 the first row
    // shrinks to the centre point, and each quad there to one real triangle.
    AddGrid(m, segments, 1, [&](float u, float v) {
        const float a = u * kTau, r = inner + (outer - inner) * v;
        return std::pair{Vector3(std::cos(a) * r, y, std::sin(a) * r), normal};
    });
}

// Centred on y = 0, without caps. A normalSign of -1 points the normals at the axis, and AddQuad
// then turns the faces inward too, as the bore of a tube needs.
void AddCylinderWall(Mesh& m, float radius, float height, int segments, float normalSign) {
    AddGrid(m, segments, 1, [&](float u, float v) {
        const float a = u * kTau;
        const Vector3 dir(std::cos(a), 0, std::sin(a));
        return std::pair{dir * radius + Vector3(0, (v - 0.5f) * height, 0), dir * normalSign};
    });
}

std::shared_ptr<Mesh> NewMesh() { return std::make_shared<Mesh>(); }

}  // namespace

Mesh::Mesh() : id(gNextMeshId.fetch_add(1)) {}

Vector3 Mesh::boundsMin() const {
    if (positions.empty()) return Vector3(0);
    // Starting from a real vertex, not zero, keeps the origin out of the bounds of a mesh that
    // lies away from it.
    Vector3 lo = positions[0];
    for (const Vector3& p : positions) lo = glm::min(lo, p);
    return lo;
}

Vector3 Mesh::boundsMax() const {
    if (positions.empty()) return Vector3(0);
    Vector3 hi = positions[0];
    for (const Vector3& p : positions) hi = glm::max(hi, p);
    return hi;
}

namespace Meshes {

MeshPtr Box(Vector3 size) {
    auto m = NewMesh();
    m->closed = true;
    const Vector3 h = size * 0.5f;
    // Each face: normal axis, and two tangent axes.
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // t must not be parallel to n, or the cross product below would be zero; y serves for the
        // sides, x for top and bottom.
        const Vector3 t = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        const Vector3 b = glm::cross(n, t);
        uint32_t idx[4];
        const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            // For size (2, 4, 6), h is (1, 2, 3), and the first corner of the +x face is (1, -1,
            // -1) * h = (1, -2, -3).
            const Vector3 p = (n + t * corners[i].x + b * corners[i].y) * h;
            idx[i] = AddVertex(*m, p, n, (corners[i] + Vector2(1)) * 0.5f);
        }
        AddQuad(*m, idx[0], idx[1], idx[2], idx[3]);
    }
    return m;
}

MeshPtr Sphere(float radius, int segments, int rings) {
    auto m = NewMesh();
    m->closed = true;
    AddGrid(*m, segments, rings, [&](float u, float v) {
        // v = 0 is the south pole (-90 degrees), 0.5 the equator and 1 the north pole.
        const float lon = u * kTau, lat = (v - 0.5f) * glm::pi<float>();
        const Vector3 n(std::cos(lat) * std::cos(lon), std::sin(lat), -std::cos(lat) * std::sin(lon));
        return std::pair{n * radius, n};
    });
    return m;
}

MeshPtr Cylinder(float radius, float height, int segments) {
    auto m = NewMesh();
    m->closed = true;
    // Wall and caps keep separate vertices along the rim, since each needs its own normal there
    // for a sharp edge.
    AddCylinderWall(*m, radius, height, segments, 1);
    AddAnnulus(*m, 0, radius, height * 0.5f, segments, {0, 1, 0});
    AddAnnulus(*m, 0, radius, -height * 0.5f, segments, {0, -1, 0});
    return m;
}

MeshPtr Tube(float outerRadius, float innerRadius, float height, int segments) {
    auto m = NewMesh();
    m->closed = true;
    AddCylinderWall(*m, outerRadius, height, segments, 1);
    AddCylinderWall(*m, innerRadius, height, segments, -1);
    AddAnnulus(*m, innerRadius, outerRadius, height * 0.5f, segments, {0, 1, 0});
    AddAnnulus(*m, innerRadius, outerRadius, -height * 0.5f, segments, {0, -1, 0});
    return m;
}

MeshPtr Torus(float majorRadius, float minorRadius, int segments, int sides) {
    auto m = NewMesh();
    m->closed = true;
    AddGrid(*m, segments, sides, [&](float u, float v) {
        const float a = u * kTau, b = v * kTau;
        const Vector3 ringDir(std::cos(a), 0, std::sin(a));
        // With majorRadius 2 and minorRadius 0.5, b = 0 gives the outermost point, 2.5 from the
        // axis, and b = pi the innermost, at 1.5 and facing the hole.
        const Vector3 n = ringDir * std::cos(b) + Vector3(0, std::sin(b), 0);
        return std::pair{ringDir * majorRadius + n * minorRadius, n};
    });
    return m;
}

MeshPtr Quad(float width, float height) {
    auto m = NewMesh();
    const float hx = width * 0.5f, hy = height * 0.5f;
    // Faces -z, towards a camera that looks along +z.
    const Vector3 n(0, 0, -1);
    const uint32_t a = AddVertex(*m, {-hx, -hy, 0}, n, {0, 0});
    const uint32_t b = AddVertex(*m, {hx, -hy, 0}, n, {1, 0});
    const uint32_t c = AddVertex(*m, {hx, hy, 0}, n, {1, 1});
    const uint32_t d = AddVertex(*m, {-hx, hy, 0}, n, {0, 1});
    AddQuad(*m, a, b, c, d);
    return m;
}

MeshPtr LightBeam(float length, float topWidth, float footWidth) {
    auto m = NewMesh();
    constexpr int kCols = 8, kRows = 8;
    const Vector3 n(0, 0, -1);
    for (int j = 0; j <= kRows; ++j) {
        const float v = static_cast<float>(j) / kRows;
        // The width runs linearly from top to foot: 1 to 3 gives 2 at half the length. Many small
        // cells keep the texture from kinking visibly, as it would along the single diagonal of a
        // two-triangle trapezoid.
        const float half = 0.5f * (topWidth + (footWidth - topWidth) * v);
        for (int i = 0; i <= kCols; ++i) {
            const float u = static_cast<float>(i) / kCols;
            AddVertex(*m, {(2 * u - 1) * half, -length * v, 0}, n, {u, v});
        }
    }
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kCols; ++i) {
            const uint32_t a = static_cast<uint32_t>(j * (kCols + 1) + i);
            AddQuad(*m, a, a + 1, a + kCols + 2, a + kCols + 1);
        }
    return m;
}

}  // namespace Meshes
}  // namespace eng
