// Navigation: path queries through our mesh against the same queries on raw
// Detour, the crowd update through the agents against a raw Detour crowd,
// mesh build times (a prison block; a 200 m x 200 m level with 2,000 boxes),
// and a vision cone (one sighting overlap, its line of sight, a 46-ray fan and
// the fan mesh) against the same queries straight on Bullet.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "BenchServices.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/navigation/NavigationBuilder.h"
#include "platform/navigation/NavigationMesh.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RayFan.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

// Times navigation and vision work through the platform's own classes, then the same kind of work
// directly on Detour or Bullet, so the two figures can be compared. Lists of Box (centre and half
// extents) describe the levels: GeometryOf turns them into build input and MeshOf into a mesh,
// while SceneOf makes colliders of them for the engine's crowd run. The path and crowd pairs share
// their query, start and target functions, and the vision pair shares wall positions, guard,
// player and cone constants, so a change to one of these shifts both sides. Each benchmark does
// its setup and any warm-up before the timed loop.
struct Box {
    Vector3 centre, half;
};

// A prison block: a 48 x 24 floor, outer walls, a corridor along X and ten
// cells on each side whose front walls have a 1.2 m door.
std::vector<Box> CellRows() {
    std::vector<Box> b;
    b.push_back({{0, -0.5f, 0}, {24, 0.5f, 12}});
    b.push_back({{0, 1.5f, -12}, {24, 1.5f, 0.15f}});
    b.push_back({{0, 1.5f, 12}, {24, 1.5f, 0.15f}});
    b.push_back({{-24, 1.5f, 0}, {0.15f, 1.5f, 12}});
    b.push_back({{24, 1.5f, 0}, {0.15f, 1.5f, 12}});
    // Ten cells of 4.8 m fill the 48 m floor exactly, from x = -24 to x = 24.
    const float cell = 4.8f;
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 10; ++i) {
            // Left edge of cell i. Only left side walls are added per cell; the right side of the
            // last cell is closed by the outer wall at x = 24.
            const float x0 = -24.0f + cell * i;
            // Side wall between cells.
            b.push_back({{x0, 1.5f, side * 7.0f}, {0.15f, 1.5f, 5.0f}});
            // Front wall with the door in its middle.
            const float doorHalf = 0.6f, piece = (cell * 0.5f - doorHalf) * 0.5f;
            // Each front piece is 2 * piece wide: (2.4 - 0.6) * 0.5 = 0.9 gives 1.8 m, and 1.8 +
            // 1.2 (door) + 1.8 makes up the 4.8 m cell.
            b.push_back({{x0 + piece, 1.5f, side * 2.0f}, {piece, 1.5f, 0.15f}});
            b.push_back({{x0 + cell - piece, 1.5f, side * 2.0f}, {piece, 1.5f, 0.15f}});
            // A bunk in each cell.
            b.push_back({{x0 + 1.0f, 0.3f, side * 9.5f}, {0.5f, 0.3f, 1.0f}});
        }
    }
    return b;
}

// 200 m x 200 m with 2,000 boxes of assorted sizes (fixed seed).
std::vector<Box> LargeLevel() {
    std::vector<Box> b;
    b.push_back({{0, -0.5f, 0}, {100, 0.5f, 100}});
    std::uint32_t s = 12345u;
    const auto next = [&s] {
        // A linear congruential step; the unsigned product wraps modulo 2^32, which is part of the
        // sequence.
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits and divides by 2^24, so the result lies in [0, 1) and fits a
        // float's precision without rounding up to 1.
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 2000; ++i) {
        const Vector3 half(0.25f + next() * 1.5f, 0.5f + next(), 0.25f + next() * 1.5f);
        // A centre height of half.y stands the box on the floor, whose top is y = 0. Centres stay
        // within 98 m and half widths below 1.75 m, so no box reaches past the 100 m floor edge.
        b.push_back({{-98.0f + next() * 196.0f, half.y, -98.0f + next() * 196.0f}, half});
    }
    return b;
}

// Boxes go in unrotated, and the bounds are updated once, after the last box is in.
NavigationGeometry GeometryOf(const std::vector<Box>& boxes) {
    NavigationGeometry g;
    for (const Box& x : boxes) g.AddBox(x.centre, x.half, kQuaternionIdentity);
    g.UpdateBounds();
    return g;
}

// The geometry is prepared before the loop, so collecting boxes is not part of the measured time;
// only the mesh build is.
void BuildBench(benchmark::State& state, const std::vector<Box>& boxes) {
    const NavigationGeometry g = GeometryOf(boxes);
    const NavigationSettings settings;
    NavigationBuildStats stats;
    std::size_t polygons = 0;
    for (auto _ : state) {
        // A new, empty result for each build, so no iteration starts from an earlier one's data.
        // Creating and destroying it is included in the time.
        NavigationData data;
        std::string error;
        if (!BuildNavigationData(g, settings, data, error, &stats)) state.SkipWithError(error.c_str());
        polygons = data.PolygonCount();
        benchmark::DoNotOptimize(data);
    }
    // The tile and polygon counts are those of the last build, which had the same input as the
    // ones before it.
    state.counters["tiles"] = stats.tilesBuilt;
    state.counters["polygons"] = static_cast<double>(polygons);
    state.counters["triangles"] = static_cast<double>(g.TriangleCount());
}

void BM_NavBuildCellRows(benchmark::State& state) { BuildBench(state, CellRows()); }
BENCHMARK(BM_NavBuildCellRows)->Unit(benchmark::kMillisecond);
void BM_NavBuildLarge200m2000Boxes(benchmark::State& state) { BuildBench(state, LargeLevel()); }
// The iteration count is fixed at three instead of being chosen by the library from the running
// time.
BENCHMARK(BM_NavBuildLarge200m2000Boxes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Builds with default settings and moves the data into the mesh. The wrapped and raw path
// benchmarks both call this on CellRows(), so they search the same polygons.
std::unique_ptr<NavigationMesh> MeshOf(const std::vector<Box>& boxes) {
    NavigationData data;
    std::string error;
    BuildNavigationData(GeometryOf(boxes), NavigationSettings{}, data, error);
    return NavigationMesh::Create(std::move(data), error);
}

// Query pairs from cell to cell across the block (fixed).
std::vector<std::pair<Vector3, Vector3>> PathQueries() {
    std::vector<std::pair<Vector3, Vector3>> q;
    for (int i = 0; i < 64; ++i) {
        // -21.6 is the middle of the first cell (-24 + 2.4). For i = 0 the path runs from column 0
        // to column 3, x = -21.6 to -7.2. Start and end columns never match, because 6 * i + 3 is
        // odd and so not a multiple of 10.
        const float xa = -21.6f + 4.8f * (i % 10), xb = -21.6f + 4.8f * ((i * 7 + 3) % 10);
        q.push_back({{xa, 0, (i % 2 ? 8.0f : -8.0f)}, {xb, 0, (i % 3 ? -7.0f : 7.0f)}});
    }
    return q;
}

void BM_NavFindPath(benchmark::State& state) {
    const auto mesh = MeshOf(CellRows());
    const auto queries = PathQueries();
    NavigationPath path;
    std::size_t n = 0, corners = 0;
    for (auto _ : state) {
        // The counter wraps round the 64 queries, so a long run repeats them in the same order.
        const auto& [a, b] = queries[n++ % queries.size()];
        mesh->FindPath(a, b, path);
        // Works on the path FindPath has just filled, so the two calls must stay in this order.
        corners += static_cast<std::size_t>(mesh->StraightPath(path));
        benchmark::DoNotOptimize(path);
    }
    // Average corners per query. The raw version reports the same figure, which shows whether both
    // sides found comparable paths.
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(n);
}
BENCHMARK(BM_NavFindPath);

// The same work straight on Detour: nearest polygons, corridor, partial-end fix, corners.
void BM_NavFindPathRawDetour(benchmark::State& state) {
    const auto mesh = MeshOf(CellRows());
    const auto queries = PathQueries();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh->Detour(), 4096);
    dtQueryFilter filter;
    // Detour's filter accepts a polygon if it has an included flag and no excluded one; here bit 1
    // is required and nothing is excluded.
    filter.setIncludeFlags(1);
    filter.setExcludeFlags(0);
    // Half extents of the box searched around each point: 2 m sideways and 4 m up and down.
    const float ext[3] = {2, 4, 2};
    dtPolyRef polys[256], straightRefs[64];
    float straight[64 * 3];
    unsigned char flags[64];
    std::size_t n = 0, corners = 0;
    for (auto _ : state) {
        const auto& [a, b] = queries[n++ % queries.size()];
        dtPolyRef sr = 0, er = 0;
        float sp[3], ep[3];
        // Detour reads three floats from this address, so x, y and z of Vector3 must lie next to
        // each other in that order.
        query->findNearestPoly(&a.x, ext, &filter, &sr, sp);
        query->findNearestPoly(&b.x, ext, &filter, &er, ep);
        int count = 0;
        query->findPath(sr, er, sp, ep, &filter, polys, &count, 256);
        // When the goal cannot be reached, findPath returns a corridor to the nearest polygon it
        // found. The end point then lies outside the last polygon and is moved onto it before the
        // corners are computed.
        if (count > 0 && polys[count - 1] != er) query->closestPointOnPoly(polys[count - 1], ep, ep, nullptr);
        int nc = 0;
        query->findStraightPath(sp, ep, polys, count, straight, flags, straightRefs, &nc, 64);
        corners += static_cast<std::size_t>(nc);
        benchmark::DoNotOptimize(straight);
    }
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(n);
    dtFreeNavMeshQuery(query);
}
BENCHMARK(BM_NavFindPathRawDetour);

// Cell centres and the corridor: ten columns, ten rows.
Vector3 AgentStart(int i) {
    static constexpr float kRows[10] = {-10.5f, -8.0f, -5.5f, -3.5f, -0.8f, 0.8f, 3.5f, 5.5f, 8.0f, 10.5f};
    // The units digit picks the column and the tens digit the row, so 0 to 99 give 100 different
    // places and then repeat. Agent 23 starts in column 3, row 2: x = -7.2, z = -5.5.
    return Vector3(-21.6f + 4.8f * static_cast<float>(i % 10), 0, kRows[(i / 10) % 10]);
}
// Two target sets: each agent crosses the block and back.
Vector3 AgentTarget(int i, int leg) {
    // 13 shares no factor with 100, so 100 agents get 100 different targets. Agent 0 takes place
    // 7, (12, 0, -10.5), and on odd legs its mirror image (-12, 0, 10.5), which is again one of
    // the start places.
    const Vector3 s = AgentStart((i * 13 + 7) % 100);
    return leg % 2 ? Vector3(-s.x, 0, -s.z) : s;
}
// 600 frames of 1/60 s make a leg of 10 simulated seconds.
constexpr int kLegFrames = 600;
constexpr float kFrame = 1.0f / 60.0f;

void SceneOf(const std::vector<Box>& boxes) {
    for (const Box& b : boxes) {
        auto& go = SceneObject::Create("Wall");
        go.GetTransform().SetPosition(b.centre);
        // The collider takes full side lengths while Box stores halves, hence the doubling.
        go.AddComponent<BoxCollider>().size = b.half * 2.0f;
    }
}

void BM_CrowdUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    bench::InstallServices(engine);
    engine.CreateScene("Block");
    SceneOf(CellRows());
    std::vector<NavigationAgent*> agents;
    for (int i = 0; i < count; ++i) {
        auto& go = SceneObject::Create("Agent");
        go.GetTransform().SetPosition(AgentStart(i));
        auto& a = go.AddComponent<NavigationAgent>();
        a.turnsObject = false;
        agents.push_back(&a);
    }
    NavigationWorld& nav = NavigationWorld::Of(engine);
    for (int i = 0; i < count; ++i) agents[static_cast<std::size_t>(i)]->SetTarget(AgentTarget(i, 0));
    // Calls the navigation update directly instead of stepping the engine, here and in the timed
    // loop, so other per-frame work stays out of the figure.
    for (int f = 0; f < 30; ++f) nav.OnAnimationUpdate(kFrame);  // placed, paths found
    long frame = 0;
    const std::size_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) {
        // The first change comes at timed frame 600 with leg 1, the next at 1200 with leg 2.
        // Setting targets happens inside the timed loop, so its time and allocations are spread
        // over the frames.
        if (++frame % kLegFrames == 0)
            for (int i = 0; i < count; ++i) agents[static_cast<std::size_t>(i)]->SetTarget(AgentTarget(i, static_cast<int>(frame / kLegFrames)));
        nav.OnAnimationUpdate(kFrame);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations());
    // Rate plus invert yields seconds per agent update: 1,000 frames of 100 agents in 0.5 s give 5
    // microseconds.
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdUpdate)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_CrowdUpdateRawDetour(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto mesh = MeshOf(CellRows());
    dtCrowd* crowd = dtAllocCrowd();
    // Room for 128 agents of up to 0.4 m radius. A larger benchmark argument than that needs a
    // larger crowd, since addAgent refuses agents once it is full.
    crowd->init(128, 0.4f, mesh->Detour());
    // Copies the existing parameters of slot 0 and changes four of them, so the rest keep Detour's
    // defaults.
    dtObstacleAvoidanceParams op = *crowd->getObstacleAvoidanceParams(0);
    op.velBias = 0.5f;
    op.adaptiveDivs = 5;
    op.adaptiveRings = 2;
    op.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &op);
    crowd->getEditableFilter(0)->setIncludeFlags(1);
    // Zeroed first, which also selects avoidance slot 0 and filter 0, the two set up above.
    dtCrowdAgentParams p{};
    p.radius = 0.4f;
    p.height = 1.8f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    // 0.4 * 12 gives a 4.8 m neighbour range; the path optimisation range below is 0.4 * 30 = 12
    // m.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const auto target = [&](int i, int leg) {
        Vector3 on;
        NavigationPolygon ref = 0;
        mesh->NearestPoint(AgentTarget(i, leg), on, &ref);
        // Uses the loop number as Detour's agent index. That holds because addAgent takes the
        // first free slot and agents are added in order to an empty crowd with none removed.
        crowd->requestMoveTarget(i, ref, &on.x);
    };
    for (int i = 0; i < count; ++i) {
        Vector3 on;
        mesh->NearestPoint(AgentStart(i), on);
        crowd->addAgent(&on.x, &p);
        target(i, 0);
    }
    for (int f = 0; f < 30; ++f) crowd->update(kFrame, nullptr);
    long frame = 0;
    for (auto _ : state) {
        // The same retargeting schedule as the engine's crowd run, so both crowds change direction
        // on the same timed frames.
        if (++frame % kLegFrames == 0)
            for (int i = 0; i < count; ++i) target(i, static_cast<int>(frame / kLegFrames));
        crowd->update(kFrame, nullptr);
    }
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_CrowdUpdateRawDetour)->Arg(100)->Unit(benchmark::kMicrosecond);

// --- vision cone among 200 walls: 20 x 10 grid, 3 apart (as the physics benchmark)
constexpr int kWallLayer = 13, kPlayerLayer = 8;
// Columns run along X and rows along Z: wall 47 is column 7, row 2, at (21, 1, 6). At 2 m tall,
// the walls stand on y = 0.
Vector3 WallPosition(int i) { return Vector3(static_cast<float>(i % 20) * 3.0f, 1.0f, static_cast<float>(i / 20) * 3.0f); }
// Guard and player both stand in gaps between walls. The player is 3 m away along X and Z, about
// 4.3 m in all, so it is within the view radius and on the middle line of the cone.
const Vector3 kGuard(28.5f, 0.1f, 13.5f);
const Vector3 kPlayer(31.5f, 0.9f, 16.5f);
constexpr float kViewRadius = 10.0f, kViewAngle = 90.0f;
// 46 rays leave 45 gaps, so neighbouring rays are 90 / 45 = 2 degrees apart.
constexpr int kConeRays = 46;  // 90 degrees at 0.5 rays per degree

void BM_VisionCone(benchmark::State& state) {
    Engine engine;
    bench::InstallServices(engine);
    for (int i = 0; i < 200; ++i) {
        auto& go = SceneObject::Create("Wall");
        go.SetLayer(kWallLayer);
        go.GetTransform().SetPosition(WallPosition(i));
        go.AddComponent<BoxCollider>().size = Vector3(1.0f + 0.1f * static_cast<float>(i % 5), 2.0f, 1.0f);
    }
    auto& player = SceneObject::Create("Player");
    player.SetLayer(kPlayerLayer);
    player.GetTransform().SetPosition(kPlayer);
    player.AddComponent<SphereCollider>().radius = 0.4f;
    RayFan fan(64);
    std::vector<Collider*> seen;
    // Reserved ahead of the count so that growing this list does not show up as an allocation per
    // cone.
    seen.reserve(16);
    const LayerMask walls(1u << kWallLayer), targets(1u << kPlayerLayer);
    // Turns world positions into positions relative to the guard, for the fan mesh.
    const glm::mat4 toLocal = glm::inverse(glm::translate(glm::mat4(1.0f), kGuard));
    // Takes in the objects just placed before counting starts, so that this one-time work is not
    // charged to the first cone.
    Physics::SyncTransforms();
    int sightings = 0;
    const std::size_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) {
        Physics::OverlapSphere(kGuard, kViewRadius, seen, targets);
        for (Collider* c : seen) {
            const Vector3 to = c->GetTransform().GetPosition() - kGuard;
            // The ray starts 2 m above the guard and runs parallel to the line to the target, so
            // it also ends 2 m above it: from y = 2.1 to y = 2.9 for this player.
            if (!Physics::Raycast(kGuard + Vector3(0, 2, 0), glm::normalize(to), glm::length(to), walls)) ++sightings;
        }
        // Starts at 45 - 45 = 0 degrees and steps by 2, so the last ray is at 90.
        fan.Cast(kGuard, 45.0f - kViewAngle * 0.5f, kViewAngle / (kConeRays - 1), kConeRays, kViewRadius, walls);
        fan.BuildMesh(toLocal);
        benchmark::DoNotOptimize(fan.Vertices());
    }
    int hits = 0;
    // Counts the hits of the last fan only, after timing has ended.
    for (int i = 0; i < fan.RayCount(); ++i) hits += fan.Ray(i).hit ? 1 : 0;
    state.counters["rays_hit"] = hits;
    state.counters["allocs_per_cone"] =
        static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations());
    // The count is not reported; this keeps the compiler from treating the sight tests as unused.
    benchmark::DoNotOptimize(sightings);
}
BENCHMARK(BM_VisionCone)->Unit(benchmark::kMicrosecond);

void BM_VisionConeBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    const auto add = [&](std::unique_ptr<btCollisionShape> shape, const Vector3& p, int group) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
        // Walls go in group 2 and the player in group 4. The mask of -1 lets an object meet every
        // group, so the callbacks' own masks decide what a query sees.
        world.addCollisionObject(o.get(), group, -1);
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(o));
    };
    // Bullet boxes take half extents: 0.5 + 0.05 * (i % 5) matches the engine scene's width of 1 +
    // 0.1 * (i % 5).
    for (int i = 0; i < 200; ++i)
        add(std::make_unique<btBoxShape>(btVector3(0.5f + 0.05f * static_cast<float>(i % 5), 1.0f, 0.5f)), WallPosition(i), 2);
    add(std::make_unique<btSphereShape>(0.4f), kPlayer, 4);
    world.updateAabbs();
    btSphereShape sight(kViewRadius);
    // The probe is never added to the world; contactTest checks it against the objects that are.
    btCollisionObject probe;
    probe.setCollisionShape(&sight);
    probe.getWorldTransform().setOrigin(btVector3(kGuard.x, kGuard.y, kGuard.z));
    struct Seen : btCollisionWorld::ContactResultCallback {
        int n = 0;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            ++n;
            return 0;
        }
    };
    int hits = 0;
    for (auto _ : state) {
        Seen seen;
        seen.m_collisionFilterMask = 4;
        world.contactTest(&probe, seen);
        const btVector3 eye(kGuard.x, kGuard.y + 2.0f, kGuard.z), at(kPlayer.x, kPlayer.y + 2.0f, kPlayer.z);
        btCollisionWorld::ClosestRayResultCallback los(eye, at);
        los.m_collisionFilterMask = 2;
        world.rayTest(eye, at, los);
        // Reset for each cone, so the reported number belongs to one fan, like the engine
        // version's.
        hits = 0;
        for (int i = 0; i < kConeRays; ++i) {
            const float a = (45.0f - kViewAngle * 0.5f + kViewAngle / (kConeRays - 1) * i) * kDeg2Rad;
            const btVector3 from(kGuard.x, kGuard.y, kGuard.z);
            // Angles are measured from +Z towards +X, so 45 degrees points from the guard to the
            // player.
            const btVector3 to = from + btVector3(std::sin(a), 0, std::cos(a)) * kViewRadius;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_collisionFilterMask = 2;
            world.rayTest(from, to, cb);
            hits += cb.hasHit() ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["rays_hit"] = hits;
}
BENCHMARK(BM_VisionConeBullet)->Unit(benchmark::kMicrosecond);

}  // namespace
