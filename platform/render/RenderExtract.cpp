/*
 * Walks the loaded scenes and writes what they show into a flat RenderSnapshot. Extract takes the
 * camera first, then for each root object runs Walk3D, which appends meshes, beams and lights, and
 * FindCanvases, which collects root canvases. Once the scenes are done it sorts the canvases and
 * runs WalkUi on each, so the interface list comes out back to front. Alpha, clip, scale and tint
 * travel down WalkUi as arguments, so a change made at one element reaches its children but not
 * its siblings. The snapshot keeps raw pointers into scene objects, so it must be drawn before
 * those objects change or go away.
 */
#include "platform/render/RenderExtract.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/LightBeam.h"
#include "platform/effects/MeshHolder.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiControl.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiRect.h"

namespace platform {

namespace {

// Accepts null, so the result of a component lookup can be passed straight in. A disabled
// component counts as absent.
bool Visible(const Component* c) { return c && c->IsAlive() && c->IsEnabled(); }

// Multiplies channel by channel, alpha included. White changes nothing, and nested tints stack:
// 0.5 on 0.5 gives 0.25.
Color Tinted(const Color& c, const Color& tint) { return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

// Rectangles that do not overlap give a zero size, not a negative one: spans 0..10 and 20..30 give
// x 20 and width max(0, 10 - 20) = 0. As a scissor that lets no pixel through, while glScissor
// rejects negative sizes.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The part of an image a horizontal or vertical fill shows (radial fills
// show whole: the quad list has no wedge shape).
void ApplyFill(const Image& image, UiQuad& q) {
    if (image.type != ImageType::Filled) return;
    // Shrinks the rectangle and the uv by the same fraction, so the picture is cut off rather than
    // squeezed.
    const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (image.fillMethod == FillMethod::Horizontal) {
        const float w = q.rect.width * f;
        // With origin 1 the far edge stays put and the near one moves. For a width of 200 and a
        // fill of 0.25, w is 50, x moves by 150 and uv.x by three quarters of the uv width. Both
        // shifts need the full widths, so they must come before the lines that shrink them.
        if (image.fillOrigin == 1) q.rect.x += q.rect.width - w, q.uv.x += q.uv.width * (1.0f - f);
        q.rect.width = w;
        q.uv.width *= f;
    } else if (image.fillMethod == FillMethod::Vertical) {
        const float h = q.rect.height * f;
        if (image.fillOrigin == 1) q.rect.y += q.rect.height - h, q.uv.y += q.uv.height * (1.0f - f);
        q.rect.height = h;
        q.uv.height *= f;
    }
}

// Built on first use and shared by every beam. Draw items store its address, so it has to outlive
// the snapshot, and its own id gives it one entry in a renderer's mesh cache.
const MeshData& Cone() {
    static const MeshData cone = [] {
        MeshData m;
        BuildUnitCone(m);
        m.id = MeshData::NewId();
        return m;
    }();
    return cone;
}

// The quad's data goes in one list and its place in the drawing order in another. The link is an
// index because a pointer would break when the vector grows.
void PushQuad(RenderSnapshot& out, const UiQuad& q) {
    out.quads.push_back(q);
    UiItem item;
    item.kind = UiItemKind::Quad;
    item.index = static_cast<int>(out.quads.size() - 1);
    out.ui.push_back(item);
}

}  // namespace

void RenderExtractor::Extract(Engine& engine, int width, int height, RenderSnapshot& out) {
    out.Clear();
    out.width = width;
    out.height = height;

    if (Camera* cam = Camera::FindMain(engine)) {
        out.camera.present = true;
        out.camera.view = cam->ViewMatrix();
        // An override that is zero, negative, infinite or NaN is ignored. Otherwise 1920 x 1080
        // gives about 1.78, and the lower limit of 1 on both sides avoids a division by zero for a
        // window without height.
        const float aspect = cam->aspectOverride > 0.0f && std::isfinite(cam->aspectOverride)
                                 ? cam->aspectOverride
                                 : static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
        const float fov = Clamp(std::isfinite(cam->verticalFov) ? cam->verticalFov : 60.0f, 1.0f, 179.0f);
        // Keeps near above zero and far beyond near, as the projection divides by their
        // difference. The comparisons are written so that a NaN fails them and takes the fallback
        // value.
        const float n = cam->nearPlane > 1e-4f ? cam->nearPlane : 1e-4f;
        const float f = cam->farPlane > n ? cam->farPlane : n + 1e-3f;
        out.camera.projection = glm::perspectiveLH_NO(fov * kDeg2Rad, aspect, n, f);
        out.camera.position = cam->GetTransform().GetPosition();
        out.camera.nearPlane = n;
        out.camera.farPlane = f;
    }

    // The list is a member only to keep its storage between frames; its pointers are from the
    // previous extraction and must be dropped before the walk.
    canvases_.clear();
    int sequence = 0;
    engine.ForEachLoadedScene([&](Scene& scene) {
        for (const auto& object : scene.Objects()) {
            // Starts from root objects only. Both walks descend by themselves, so starting at a
            // child as well would draw it twice.
            if (!object->IsAlive() || object->GetTransform().GetParent() != nullptr) continue;
            if (!object->ActiveInHierarchy()) continue;
            Walk3D(*object, out);
            FindCanvases(*object, sequence);
        }
    });
    if (out.lights.empty()) {
        // A scene without a sun is still readable: light from above and behind the left shoulder.
        SnapshotLight light;
        light.direction = glm::normalize(Vector3(0.4f, -1.0f, 0.6f));
        out.lights.push_back(light);
    }

    // Insertion sort: stable, no allocation, and there are only a few canvases.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        const CanvasEntry e = canvases_[i];
        std::size_t j = i;
        while (j > 0 && canvases_[j - 1].order > e.order) {
            canvases_[j] = canvases_[j - 1];
            --j;
        }
        canvases_[j] = e;
    }
    // A later canvas covers an earlier one. The strict comparison in the sort above keeps equal
    // orders in the sequence they were found: orders 5, 0, 0 become 0, 0, 5 with the two zeros
    // unswapped.
    for (const CanvasEntry& e : canvases_) {
        const float scale = e.canvas->ScaleFactor();
        // Takes in the groups on the canvas object, which is why WalkUi does not multiply by that
        // object's group again.
        const GroupState group = UiGroup::Combined(e.canvas->GetSceneObject());
        WalkUi(e.canvas->GetSceneObject(), group.alpha, nullptr, scale, UiLook{}, out);
    }
}

// Collects the first visible component of each kind, then emits what their combination allows. A
// mesh needs a renderer to show, while a held dynamic mesh, a light or a beam shows without one.
// Children are visited whatever the object itself had to draw.
void RenderExtractor::Walk3D(SceneObject& object, RenderSnapshot& out) {
    Mesh* mesh = nullptr;
    MeshRenderer* renderer = nullptr;
    MeshHolder* holder = nullptr;
    DirectionalLight* light = nullptr;
    LightBeam* beam = nullptr;
    for (const auto& c : object.Components()) {
        Component* p = c.get();
        // Disabled components are skipped before the type tests, so a disabled first Mesh leaves
        // room for an enabled second one.
        if (!Visible(p)) continue;
        if (!mesh)
            if (auto* m = dynamic_cast<Mesh*>(p)) {
                mesh = m;
                continue;
            }
        if (!renderer)
            if (auto* r = dynamic_cast<MeshRenderer*>(p)) {
                renderer = r;
                continue;
            }
        if (!holder)
            if (auto* h = dynamic_cast<MeshHolder*>(p)) {
                holder = h;
                continue;
            }
        if (!light)
            if (auto* l = dynamic_cast<DirectionalLight*>(p)) {
                light = l;
                continue;
            }
        if (!beam) beam = dynamic_cast<LightBeam*>(p);
    }
    if (beam && beam->range > 0.0f && beam->intensity > 0.0f) {
        const Transform& t = object.GetTransform();
        // The tangent needs half of the opening angle, and the clamp keeps that half below 90
        // degrees, where the tangent has no limit. An angle of 60 and a range of 10 give a radius
        // of 10 x tan(30°), about 5.8. The unit cone has radius 1 at z = 1, so both numbers can be
        // used directly as its scale.
        const float angle = Clamp(beam->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
        const float radius = beam->range * std::tan(angle);
        DrawItem item;
        item.mesh = &Cone();
        // Position and rotation only: the beam's size is its own, not the object's scale.
        item.model = glm::translate(glm::mat4(1.0f), t.GetPosition()) * glm::mat4_cast(t.GetRotation()) *
                     glm::scale(glm::mat4(1.0f), Vector3(radius, radius, beam->range));
        item.material.color = beam->color;
        // A colour with alpha 1 at intensity 2 gives 1 x 0.1 x 2 = 0.2. The limit of 1 is reached
        // at intensity 10.
        item.material.color.a = std::min(1.0f, beam->color.a * kBeamAlpha * beam->intensity);
        item.material.lit = false;
        item.castShadows = false;
        out.draws.push_back(item);
    }
    if (mesh || holder || light) {
        const Transform& t = object.GetTransform();
        if (mesh && renderer) {
            DrawItem item;
            item.mesh = &mesh->Data();
            // Reads right to left: the shape's own matrix first, then the object's place in the
            // world.
            item.model = t.LocalToWorld() * mesh->ShapeMatrix();
            item.material.color = renderer->color;
            item.material.texture = renderer->texture.get();
            item.material.lit = renderer->lit;
            item.castShadows = renderer->castShadows;
            // An empty mesh is dropped here, so renderers get no draw without triangles from this
            // path.
            if (!item.mesh->indices.empty()) out.draws.push_back(item);
        }
        if (holder && holder->mesh && !holder->mesh->Indices().empty()) {
            DynamicDrawItem item;
            item.vertices = holder->mesh->Vertices().data();
            item.vertexCount = static_cast<int>(holder->mesh->Vertices().size());
            item.indices = holder->mesh->Indices().data();
            item.indexCount = static_cast<int>(holder->mesh->Indices().size());
            item.model = t.LocalToWorld();
            // Without a renderer component the item keeps the default colour of DynamicDrawItem.
            if (renderer) item.color = renderer->color;
            out.dynamics.push_back(item);
        }
        if (light) {
            SnapshotLight l;
            const Vector3 f = t.Forward();
            const float len = glm::length(f);
            // The direction must be a unit vector. A forward axis scaled to almost nothing cannot
            // be normalised, so the light then points straight down.
            l.direction = len > 1e-6f ? f / len : Vector3(0, -1, 0);
            l.color = light->color;
            l.intensity = light->intensity;
            l.ambient = light->ambient;
            l.shadows = light->shadows;
            out.lights.push_back(l);
        }
    }
    for (Transform* child : object.GetTransform().Children()) {
        SceneObject& go = child->GetSceneObject();
        if (go.IsAlive() && go.ActiveInHierarchy()) Walk3D(go, out);
    }
}

// Stops at the first visible root canvas on each branch, because WalkUi covers everything below
// it. Under a disabled canvas the search goes on.
void RenderExtractor::FindCanvases(SceneObject& object, int& sequence) {
    if (auto* canvas = object.GetComponent<Canvas>(); Visible(canvas) && canvas->IsRootCanvas()) {
        canvases_.push_back(CanvasEntry{canvas, canvas->sortingOrder, sequence++});
        return;  // nested canvases draw as part of this one
    }
    for (Transform* child : object.GetTransform().Children()) {
        SceneObject& go = child->GetSceneObject();
        if (go.IsAlive() && go.ActiveInHierarchy()) FindCanvases(go, sequence);
    }
}

// Emits an element's image, then its text, then its children, so each lies over the one before.
// `look` is passed by value: a scale or tint set here applies to this subtree only.
void RenderExtractor::WalkUi(SceneObject& object, float alpha, const Rect* clip, float scale, UiLook look,
                             RenderSnapshot& out) {
    UiRect* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    ScrollView* scroll = nullptr;
    UiGroup* group = nullptr;
    UiControl* control = nullptr;
    for (const auto& c : object.Components()) {
        Component* p = c.get();
        if (!Visible(p)) continue;
        if (!rect) rect = dynamic_cast<UiRect*>(p);
        if (!image) image = dynamic_cast<Image*>(p);
        if (!text) text = dynamic_cast<Text*>(p);
        if (!scroll) scroll = dynamic_cast<ScrollView*>(p);
        if (!group) group = dynamic_cast<UiGroup*>(p);
        if (!control) control = dynamic_cast<UiControl*>(p);
    }
    // Groups of the canvas object itself were applied by the caller.
    if (group && !object.GetComponent<Canvas>()) alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    // A group with alpha 0.5 under an inherited 0.8 gives 0.4 here, or 0.5 if it ignores its
    // parents.
    if (alpha <= 0.0f) return;  // invisible with everything under it

    Rect world{};
    if (rect) world = rect->WorldRect();
    // A root canvas spans the screen whatever its transform says.
    const Vector3& local = object.GetTransform().GetLocalScale();
    if (rect && (local.x != 1.0f || local.y != 1.0f) && !object.GetComponent<Canvas>()) {
        const Vector2 pivot(world.x + rect->pivot.x * world.width, world.y + rect->pivot.y * world.height);
        // Scaling by s about a pivot c maps p to c(1 - s) + s p, and the outer look is applied to
        // that. With c = 100 and s = 0.5 the offset grows by 50 and the factor halves, so 100
        // stays at 100 and 140 moves to 120. The offset needs the outer factor, so it must be
        // updated before the factor is.
        look.offset += look.factor * pivot * (Vector2(1.0f) - Vector2(local.x, local.y));
        look.factor *= Vector2(local.x, local.y);
    }
    if (look.factor.x == 0.0f || look.factor.y == 0.0f) return;  // scaled away
    // Only tinted controls pay for the interactable check (it walks the groups above).
    if (control && (control->disabledTint != Color::White() || look.tint != Color::White()))
        look.tint = control->IsInteractable() ? Color::White() : Tinted(look.tint, control->disabledTint);
    if (rect) {
        world = look.Apply(world);
        if (image && image->color.a > 0.0f) {
            UiQuad q;
            q.rect = world;
            q.color = Tinted(image->color, look.tint);
            // The inherited alpha is multiplied in here, as quads carry no separate group opacity.
            q.color.a *= alpha;
            q.texture = image->sprite ? image->sprite.get() : nullptr;
            ApplyFill(*image, q);
            PushQuad(out, q);
        }
        if (text && !text->text.empty() && text->color.a > 0.0f) {
            // The layout appends runs and receives alpha but not the tint. Remembering where its
            // runs start lets the tint reach just those and not the text of earlier elements.
            const std::size_t firstRun = out.runs.size();
            if (textLayout_ && textLayout_->LayOut(*text, world, scale, alpha, out)) {
                for (std::size_t i = firstRun; i < out.runs.size(); ++i) out.runs[i].color = Tinted(out.runs[i].color, look.tint);
            } else {
                UiQuad q;
                q.rect = world;
                q.color = Tinted(text->color, look.tint);
                q.color.a *= alpha * kPlaceholderAlpha;
                PushQuad(out, q);
            }
        }
    }
    // Declared outside the block below because `clip` will point to it while the children are
    // walked.
    Rect inner{};
    bool pushed = false;
    if (scroll && rect) {
        UiRect* viewport = scroll->viewport.Get();
        inner = look.Apply((viewport ? viewport : rect)->WorldRect());
        // A renderer applies the newest clip alone, so the limits of outer scroll views have to be
        // folded in here.
        if (clip) inner = Intersect(inner, *clip);
        UiItem item;
        item.kind = UiItemKind::PushClip;
        item.clip = inner;
        out.ui.push_back(item);
        clip = &inner;
        pushed = true;
    }
    for (Transform* child : object.GetTransform().Children()) {
        SceneObject& go = child->GetSceneObject();
        if (go.IsAlive() && go.ActiveInHierarchy()) WalkUi(go, alpha, clip, scale, look, out);
    }
    // Each push needs its pop after the children, or the clip would also cut later siblings. The
    // early returns above all come before the push, so they cannot leave one open.
    if (pushed) {
        UiItem item;
        item.kind = UiItemKind::PopClip;
        out.ui.push_back(item);
    }
}

}  // namespace platform
