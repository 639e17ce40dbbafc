/*
 * Generates vertex and index lists for the basic shapes. Each builder starts with Clear, which
 * also raises the version, then appends vertices through Add and joins the returned indices into
 * triangles. Vertices are repeated wherever a normal or texture coordinate must differ at the same
 * position.
 */
#include "platform/render/MeshData.h"

#include <atomic>
#include <cmath>

namespace platform {

// Counting starts at 1, which leaves 0 free to mean that no id was given yet. The atomic counter
// keeps ids distinct across threads.
std::uint64_t MeshData::NewId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

// The id stays the same; the raised version is what shows that the content changed.
void MeshData::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    indices.clear();
    ++version;
}

namespace {

// Grows the three vertex lists together so that one index fits them all, and returns that index.
std::uint32_t Add(MeshData& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Splits the quad along the a to c diagonal. The corners must be passed in order around the edge,
// since that order sets the winding.
void Quad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

constexpr float kTwoPi = 6.28318530718f;

}  // namespace

// Winding: counter-clockwise seen from outside in a right-handed reading of
// the axes; the renderer culls no faces, so the handedness of the camera
// does not matter for visibility.
void BuildUnitBox(MeshData& m) {
    m.Clear();
    struct Face {
        Vector3 n, u, v;
    };
    // In each row u cross v equals n, for example (1,0,0) x (0,1,0) = (0,0,1). This makes the
    // corner order below face outwards, so a changed row must keep it.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        const Vector3 c = f.n * 0.5f;
        const std::uint32_t a = Add(m, c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
        const std::uint32_t b = Add(m, c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
        const std::uint32_t d = Add(m, c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
        const std::uint32_t e = Add(m, c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
        Quad(m, a, b, d, e);
    }
}

// Rings run from the bottom pole to the top one. Both counts are divisors and must be above zero;
// 8 segments and 4 rings give 45 vertices and 32 quads.
void BuildUnitSphere(MeshData& m, int segments, int rings) {
    m.Clear();
    for (int r = 0; r <= rings; ++r) {
        const float phi = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first one's position with u = 1 instead of 0, so the texture
        // does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float theta = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
            Add(m, n * 0.5f, n, {static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            // At the poles a whole row falls on one point, so one triangle of each quad there has
            // no area.
            Quad(m, a, a + row, a + row + 1, a + 1);
        }
}

namespace {
// Side wall of a vertical tube between heights y0 and y1.
void Tube(MeshData& m, float radius, float y0, float y1, int segments) {
    // Indices count from here, so the wall can be appended to a mesh that already has vertices.
    const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
    for (int s = 0; s <= segments; ++s) {
        const float theta = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 n(std::cos(theta), 0.0f, std::sin(theta));
        const float u = static_cast<float>(s) / segments;
        Add(m, Vector3(n.x * radius, y0, n.z * radius), n, {u, 0});
        Add(m, Vector3(n.x * radius, y1, n.z * radius), n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // Each step around adds a lower and an upper vertex, so even offsets are at y0 and odd
        // ones at y1.
        const std::uint32_t a = base + 2 * static_cast<std::uint32_t>(s);
        Quad(m, a, a + 1, a + 3, a + 2);
    }
}
}  // namespace

void BuildUnitCylinder(MeshData& m, int segments) {
    m.Clear();
    Tube(m, 0.5f, -0.5f, 0.5f, segments);
    for (int side = 0; side < 2; ++side) {
        const float y = side == 0 ? 0.5f : -0.5f;
        const Vector3 n(0.0f, side == 0 ? 1.0f : -1.0f, 0.0f);
        // The caps get their own rim vertices because their normals point along Y while the wall's
        // point sideways.
        const std::uint32_t centre = Add(m, Vector3(0, y, 0), n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float theta = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
            Add(m, Vector3(std::cos(theta) * 0.5f, y, std::sin(theta) * 0.5f), n,
                {0.5f + std::cos(theta) * 0.5f, 0.5f + std::sin(theta) * 0.5f});
        }
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s);
            // Increasing theta turns from +X to +Z, which faces down, so the top cap swaps its two
            // rim vertices.
            if (side == 0)
                m.indices.insert(m.indices.end(), {centre, a + 1, a});
            else
                m.indices.insert(m.indices.end(), {centre, a, a + 1});
        }
    }
}

void BuildUnitPlane(MeshData& m) {
    m.Clear();
    const Vector3 n(0, 1, 0);
    const std::uint32_t a = Add(m, {-0.5f, 0, -0.5f}, n, {0, 0});
    const std::uint32_t b = Add(m, {0.5f, 0, -0.5f}, n, {1, 0});
    const std::uint32_t c = Add(m, {0.5f, 0, 0.5f}, n, {1, 1});
    const std::uint32_t d = Add(m, {-0.5f, 0, 0.5f}, n, {0, 1});
    // Going along +Z before +X makes the face point to +Y.
    Quad(m, a, d, c, b);
}

void BuildCapsule(MeshData& m, float radius, float height, int segments, int capRings) {
    m.Clear();
    radius = std::max(radius, 1e-3f);
    // Radius 0.5 and height 2 give 0.5, so the wall spans -0.5 to 0.5 and the caps reach -1 and 1.
    // A height below the diameter gives 0, a plain sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);  // half length of the straight part
    Tube(m, radius, -half, half, segments);
    for (int cap = 0; cap < 2; ++cap) {
        const float sign = cap == 0 ? 1.0f : -1.0f;
        const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
        for (int r = 0; r <= capRings; ++r) {
            const float phi = 1.57079633f * static_cast<float>(r) / static_cast<float>(capRings);  // 0 at the rim
            for (int s = 0; s <= segments; ++s) {
                const float theta = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
                // At the rim the normal is horizontal like the wall's, so shading runs smoothly
                // across the joint.
                const Vector3 n(std::cos(phi) * std::cos(theta), sign * std::sin(phi), std::cos(phi) * std::sin(theta));
                Add(m, n * radius + Vector3(0, sign * half, 0), n,
                    {static_cast<float>(s) / segments, static_cast<float>(r) / capRings});
            }
        }
        const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
        for (int r = 0; r < capRings; ++r)
            for (int s = 0; s < segments; ++s) {
                const std::uint32_t a = base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
                // Rows climb in the upper cap but descend in the lower one, so the lower cap needs
                // the reverse corner order to face outwards.
                if (cap == 0)
                    Quad(m, a, a + row, a + row + 1, a + 1);
                else
                    Quad(m, a, a + 1, a + row + 1, a + row);
            }
    }
}

// The tip is at the origin and the cone opens along +Z to a circle of radius 1 at z = 1. That end
// has no cap.
void BuildUnitCone(MeshData& m, int segments) {
    m.Clear();
    for (int s = 0; s <= segments; ++s) {
        const float theta = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 rim(std::cos(theta), std::sin(theta), 1.0f);
        // This is perpendicular to the line from tip to rim: (1,0,1) dot (1,0,-1) is 0. The tip is
        // repeated for each step so that it can carry each side's normal.
        const Vector3 n = glm::normalize(Vector3(rim.x, rim.y, -1.0f));
        Add(m, Vector3(0.0f), n, {static_cast<float>(s) / segments, 0});
        Add(m, rim, n, {static_cast<float>(s) / segments, 1});
    }
    for (int s = 0; s < segments; ++s) {
        const std::uint32_t a = 2 * static_cast<std::uint32_t>(s);
        m.indices.insert(m.indices.end(), {a, a + 3, a + 1});
    }
}

}  // namespace platform
