/*
 * Draws a debug window over the game frame with Dear ImGui and a small GL pass. The constructor
 * builds the font texture, shader and buffers once; after that the caller passes events to Handle
 * and calls Draw once a frame. Draw records the frame time and, only when visible, goes on to
 * build the window and turn ImGui's draw lists into GL calls. The ImGui context, GL objects and
 * event capture live in State, and the GL context must be current for construction, drawing and
 * destruction.
 */
#include "app/DevOverlay.h"

#include <GLES3/gl3.h>
#include <imgui.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/sdk/AnalyticsCapture.h"
#include "platform/render/gles/GlesRenderer.h"
#include "platform/sdk/AnalyticsSink.h"

namespace app {

namespace {

// ImGui gives positions in pixels from the top left; this maps them to clip space with Y flipped.
// On a 1280x720 screen (0, 0) becomes (-1, 1) and (640, 360) becomes (0, 0).
const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
const char* kFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

}  // namespace

struct DevOverlay::State {
    platform::Engine& engine;
    ImGuiContext* context = nullptr;
    platform::AnalyticsCapture* capture = nullptr;
    std::unique_ptr<platform::AnalyticsCapture> ownedCapture;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, font = 0;
    GLint screen = -1, tex = -1;
    std::array<float, 120> frameMs{};
    // Next slot of frameMs to write, which is also the oldest sample once the ring is full; the
    // plot starts there so that time runs left to right.
    int frameIndex = 0;
    std::string text;  // field text, reused
    explicit State(platform::Engine& e) : engine(e) {}
};

DevOverlay::DevOverlay(platform::Engine& engine) : state_(std::make_unique<State>(engine)) {
    State& s = *state_;
    s.context = ImGui::CreateContext();
    // CreateContext does not replace a context that is already current, so this one is selected by
    // hand.
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written beside the game
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &s.font);
    glBindTexture(GL_TEXTURE_2D, s.font);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The GL texture name travels inside ImTextureID as an integer; Draw casts it back to bind it.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(s.font)));

    std::string error;
    s.program = platform::gles::LinkProgram(kVs, kFs, error);
    if (!s.program) platform::Log::Warning("the developer overlay cannot draw: " + error);
    s.screen = glGetUniformLocation(s.program, "uScreen");
    s.tex = glGetUniformLocation(s.program, "uTex");
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ibo);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    // The vertex array remembers this index buffer binding but not the GL_ARRAY_BUFFER one, which
    // Draw must bind again before uploading.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the four colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, col)));
    glBindVertexArray(0);

    // Without an analytics sink capture stays null, and Draw then lists no events.
    if (auto* sink = engine.FindService<platform::AnalyticsSink>()) {
        s.ownedCapture = std::make_unique<platform::AnalyticsCapture>(*sink);
        s.capture = s.ownedCapture.get();
    }
}

DevOverlay::~DevOverlay() {
    State& s = *state_;
    glDeleteTextures(1, &s.font);
    glDeleteBuffers(1, &s.vbo);
    glDeleteBuffers(1, &s.ibo);
    glDeleteVertexArrays(1, &s.vao);
    glDeleteProgram(s.program);
    ImGui::DestroyContext(s.context);
}

bool DevOverlay::Handle(const SDL_Event& e) {
    // Repeats are ignored so that holding F1 toggles once.
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F1 && !e.key.repeat) {
        Toggle();
        return true;
    }
    if (!visible_) return false;
    ImGui::SetCurrentContext(state_->context);
    ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        // Motion moves ImGui's pointer but still reaches the game, as the switch ends in return
        // false.
        case SDL_MOUSEMOTION: io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            io.MousePos = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            io.MouseDown[b] = e.type == SDL_MOUSEBUTTONDOWN;
            // WantCaptureMouse was worked out by the last NewFrame, so it reflects where the
            // pointer was when the overlay was last drawn.
            return io.WantCaptureMouse;
        }
        case SDL_MOUSEWHEEL: io.MouseWheel += static_cast<float>(e.wheel.y); return io.WantCaptureMouse;
        default: break;
    }
    return false;
}

namespace {

void ObjectNode(platform::SceneObject& go, std::string& text) {
    // All objects use the same "node" label, so the address supplies the unique ID; without it
    // siblings would share one open state.
    ImGui::PushID(&go);
    const bool open = ImGui::TreeNode("node", "%s%s", go.GetName().c_str(), go.ActiveInHierarchy() ? "" : " (inactive)");
    if (open) {
        for (const auto& c : go.Components()) {
            if (!c->IsAlive()) continue;
            // The lookup goes by the dynamic type; a type that is not registered shows as
            // "component", without fields.
            const platform::TypeInfo* type = platform::TypeRegistry::Find(std::type_index(typeid(*c)));
            const char* name = type ? type->name.c_str() : "component";
            if (ImGui::TreeNode(c.get(), "%s%s", name, c->IsEnabled() ? "" : " (off)")) {
                if (type)
                    for (const platform::FieldInfo& f : type->fields) {
                        if (!f.text) continue;
                        // One buffer serves the whole tree, because BulletText has used the text
                        // before the next field clears it.
                        text.clear();
                        f.text(type->SelfOf(*c), text);
                        ImGui::BulletText("%s: %s", f.name.c_str(), text.c_str());
                    }
                ImGui::TreePop();
            }
        }
        // Children are visited only inside an open node, so closed branches cost nothing. TreePop
        // likewise belongs only to a TreeNode that returned true.
        for (platform::Transform* child : go.GetTransform().Children()) ObjectNode(child->GetSceneObject(), text);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

}  // namespace

void DevOverlay::Draw(float frameSeconds, int width, int height) {
    State& s = *state_;
    // Samples are taken even while hidden, so the graph has history when it opens. A frame of
    // 0.016 s is stored as 16 ms, and slot 119 is followed by slot 0.
    s.frameMs[static_cast<std::size_t>(s.frameIndex)] = frameSeconds * 1000.0f;
    s.frameIndex = (s.frameIndex + 1) % static_cast<int>(s.frameMs.size());
    if (!visible_) return;
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // ImGui requires a positive DeltaTime, so a zero-length frame counts as 1/60 s.
    io.DeltaTime = frameSeconds > 0.0f ? frameSeconds : 1.0f / 60.0f;
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 520), ImGuiCond_FirstUseEver);
    ImGui::Begin("Developer (F1)");
    ImGui::Text("frame %.2f ms   time %.1f s   frame #%lld", frameSeconds * 1000.0f, s.engine.UnscaledTime(),
                static_cast<long long>(s.engine.FrameCount()));
    ImGui::PlotLines("ms", s.frameMs.data(), static_cast<int>(s.frameMs.size()), s.frameIndex, nullptr, 0.0f, 50.0f,
                     ImVec2(0, 50));
    if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
        s.engine.ForEachLoadedScene([&](platform::Scene& scene) {
            if (!ImGui::TreeNode(&scene, "%s", scene.GetName().c_str())) return;
            for (const auto& object : scene.Objects())
                if (object->IsAlive() && !object->GetTransform().GetParent()) ObjectNode(*object, s.text);
            ImGui::TreePop();
        });
    }
    if (ImGui::CollapsingHeader("Analytics and ad events") && s.capture) {
        const auto events = s.capture->Events();
        // Lists at most 200 events, newest first: with 450 events first is 250 and i runs from 449
        // down to 250. With no events the loop body does not run.
        const std::size_t first = events.size() > 200 ? events.size() - 200 : 0;
        for (std::size_t i = events.size(); i-- > first;) {
            const auto& ev = events[i];
            ImGui::BulletText("%s  %s (%zu params)", ev.service.c_str(), ev.name.c_str(), ev.params.size());
        }
    }
    ImGui::End();
    ImGui::Render();

    const ImDrawData* data = ImGui::GetDrawData();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glUseProgram(s.program);
    glUniform2f(s.screen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(s.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    // Each draw list has its own vertices, and its indices refer to those alone, so both buffers
    // are refilled before its commands are drawn.
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, list->VtxBuffer.Size * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, list->IdxBuffer.Size * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        // A clip rectangle holds left, top, right and bottom: (10, 20, 110, 70) at height 720
        // gives a scissor at x 10, y 650, 100 wide and 50 high.
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;
            // ImGui's clip rectangles have Y down; GL's scissor has Y up.
            glScissor(static_cast<GLint>(cmd.ClipRect.x), static_cast<GLint>(static_cast<float>(height) - cmd.ClipRect.w),
                      static_cast<GLsizei>(cmd.ClipRect.z - cmd.ClipRect.x),
                      static_cast<GLsizei>(cmd.ClipRect.w - cmd.ClipRect.y));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            // IdxOffset counts indices while GL wants bytes into the bound index buffer: offset
            // 300 becomes 600 with 16-bit indices.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    // A scissor left on would clip the next frame's clears and draws to the last rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace app
