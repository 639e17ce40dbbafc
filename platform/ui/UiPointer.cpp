#include "platform/ui/UiPointer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiControl.h"

namespace platform {

namespace {

struct CanvasEntry {
    Canvas* canvas;
    int order;  // visit order over scenes and roots
};

// Scratch lists reused between calls, so hit tests in steady state do not
// allocate; per thread, as engines may run side by side. They hold nothing
// between calls.
std::vector<CanvasEntry>& CanvasScratch() {
    static thread_local std::vector<CanvasEntry> v;
    return v;
}

void FindCanvases(Transform& t, std::vector<CanvasEntry>& out) {
    SceneObject& go = t.GetSceneObject();
    if (!go.IsAlive() || !go.ActiveInHierarchy()) return;
    if (auto* c = go.GetComponent<Canvas>(); c && c->IsEnabled()) {
        out.push_back({c, static_cast<int>(out.size())});
        return;  // nested canvases are plain elements of this one
    }
    for (Transform* child : t.Children()) FindCanvases(*child, out);
}

void CollectHits(Transform& t, const Vector2& point, Canvas& canvas, int& depth, std::vector<RaycastResult>& out) {
    SceneObject& go = t.GetSceneObject();
    if (!go.IsAlive() || !go.ActiveInHierarchy()) return;
    for (const auto& comp : go.Components()) {
        if (!comp->IsAlive() || !comp->IsEnabled()) continue;
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g) continue;
        const int d = depth++;
        if (!g->raycastTarget) continue;
        UiRect* rt = go.GetComponent<UiRect>();
        if (!rt || !rt->WorldRect().Contains(point)) continue;
        if (!UiGroup::Combined(go).blocksPointer) continue;
        out.push_back({&go, g, &canvas, d});
    }
    for (Transform* child : t.Children()) CollectHits(*child, point, canvas, depth, out);
}

}  // namespace

void UiPointer::RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& out) {
    out.clear();
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    auto& canvases = CanvasScratch();
    canvases.clear();
    for (Scene* scene : engine->LoadedScenes()) {
        for (const auto& obj : scene->Objects()) {
            if (obj->IsAlive() && !obj->GetTransform().GetParent()) FindCanvases(obj->GetTransform(), canvases);
        }
    }
    // Topmost canvas first: higher sorting order, then the later one.
    std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder > b.canvas->sortingOrder;
        return a.order > b.order;
    });
    for (const CanvasEntry& e : canvases) {
        const std::size_t first = out.size();
        int depth = 0;
        CollectHits(e.canvas->GetTransform(), screenPoint, *e.canvas, depth, out);
        // Drawn later = on top.
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
}

std::vector<RaycastResult> UiPointer::RaycastAll(const Vector2& screenPoint) {
    std::vector<RaycastResult> out;
    RaycastAll(screenPoint, out);
    return out;
}

bool UiPointer::IsPointerOverUI(const Vector2& screenPoint) {
    static thread_local std::vector<RaycastResult> scratch;
    RaycastAll(screenPoint, scratch);
    const bool any = !scratch.empty();
    scratch.clear();
    return any;
}

UiControl* UiPointer::ControlAt(const Vector2& screenPoint) {
    static thread_local std::vector<RaycastResult> scratch;
    RaycastAll(screenPoint, scratch);
    if (scratch.empty()) return nullptr;
    SceneObject* top = scratch.front().sceneObject;
    scratch.clear();
    return top->GetInParents<UiControl>();
}

UiControl* UiPointer::PointerClick(const Vector2& screenPoint) {
    static thread_local std::vector<RaycastResult> scratch;
    RaycastAll(screenPoint, scratch);
    if (scratch.empty()) return nullptr;
    SceneObject* top = scratch.front().sceneObject;
    scratch.clear();
    // The click belongs to the nearest selectable on the hit object or above;
    // an unusable one still swallows it, as the element covers what is below.
    UiControl* s = top->GetInParents<UiControl>();
    if (!s || !s->CanBeUsed()) return nullptr;
    s->OnPointerClick();
    return s;
}

}  // namespace platform
