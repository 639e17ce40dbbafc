// Physics queries: a ray cast through the engine (world lookup, dirty check,
// layer and trigger filtering, hit conversion) against the same ray cast
// straight on Bullet, over the same scene of 200 boxes.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "BenchServices.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

using namespace platform;

namespace {

constexpr int kBoxes = 200;
constexpr int kRays = 64;

// Box i of a 20 x 10 grid, 3 units apart, sizes varying a little.
Vector3 BoxPosition(int i) { return Vector3(static_cast<float>(i % 20) * 3.0f, 0.0f, static_cast<float>(i / 20) * 3.0f); }
Vector3 BoxSize(int i) { return Vector3(1.0f + 0.1f * static_cast<float>(i % 5), 2.0f, 1.0f); }

// Rays over the grid: half go down onto boxes, half run along a row.
struct Ray {
    Vector3 origin, direction;
};
std::vector<Ray> Rays() {
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i) {
        if (i % 2 == 0) {
            const Vector3 p = BoxPosition((i * 37) % kBoxes);
            rays.push_back({p + Vector3(0.2f, 10.0f, 0.1f), Vector3(0, -1, 0)});
        } else {
            rays.push_back({Vector3(-5.0f, 0.3f, static_cast<float>((i * 7) % 10) * 3.0f + 0.2f), Vector3(1, 0, 0)});
        }
    }
    return rays;
}

constexpr float kMaxDistance = 100.0f;

void BM_Raycast(benchmark::State& state) {
    Engine engine;
    bench::InstallServices(engine);
    for (int i = 0; i < kBoxes; ++i) {
        auto& go = SceneObject::Create("Box");
        go.GetTransform().SetPosition(BoxPosition(i));
        go.AddComponent<BoxCollider>().size = BoxSize(i);
    }
    const auto rays = Rays();
    RayHit hit;
    Physics::Raycast(rays[0].origin, rays[0].direction, hit, kMaxDistance);  // build the world
    std::size_t n = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[n++ % rays.size()];
        hits += Physics::Raycast(r.origin, r.direction, hit, kMaxDistance) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(n);
}
BENCHMARK(BM_Raycast);

void BM_RaycastBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < kBoxes; ++i) {
        const Vector3 half = BoxSize(i) * 0.5f;
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        const Vector3 p = BoxPosition(i);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
        objects.push_back(std::move(o));
    }
    const auto rays = Rays();
    std::size_t n = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[n++ % rays.size()];
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        const Vector3 e = r.origin + r.direction * kMaxDistance;
        const btVector3 to(e.x, e.y, e.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        hits += cb.hasHit() ? 1 : 0;
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(n);
    for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_RaycastBullet);

// A query right after a transform moved: the sync reads what moved (from the
// transform journal), not the whole scene.
void BM_RaycastAfterMove(benchmark::State& state) {
    Engine engine;
    bench::InstallServices(engine);
    std::vector<Transform*> boxes;
    for (int i = 0; i < kBoxes; ++i) {
        auto& go = SceneObject::Create("Box");
        go.GetTransform().SetPosition(BoxPosition(i));
        go.AddComponent<BoxCollider>().size = BoxSize(i);
        boxes.push_back(&go.GetTransform());
    }
    const auto rays = Rays();
    RayHit hit;
    std::size_t n = 0;
    for (auto _ : state) {
        const Ray& r = rays[n++ % rays.size()];
        boxes[n % boxes.size()]->SetPosition(BoxPosition(static_cast<int>(n % boxes.size())));
        benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.direction, hit, kMaxDistance));
    }
}
BENCHMARK(BM_RaycastAfterMove);

// The transform setters the physics sync depends on: they stamp and journal every change,
// so they must stay about as cheap as plain stores (a leaf three deep).
void BM_TransformSetters(benchmark::State& state) {
    Engine engine;
    bench::InstallServices(engine);
    Transform& root = SceneObject::Create("Root").GetTransform();
    Transform& mid = SceneObject::Create("Mid").GetTransform();
    Transform& leaf = SceneObject::Create("Leaf").GetTransform();
    mid.SetParent(&root);
    leaf.SetParent(&mid);
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.001f;
        leaf.SetLocalPosition(Vector3(x, 0.0f, 0.0f));
        leaf.SetLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        leaf.SetPosition(Vector3(0.0f, x, 0.0f));
        benchmark::DoNotOptimize(leaf.GetLocalPosition());
    }
}
BENCHMARK(BM_TransformSetters);

}  // namespace
