/*
 * Builds the JSON scene texts that the golden tests load into a test world, step for some frames
 * and then draw. The functions keep no state and take no arguments, so a scene is the same on each
 * call; what can vary is set outside, such as the language that LanguagePanel's terms are looked
 * up in. The tests also read single pixels at places worked out from the positions and colours
 * here, so moving or recolouring an object can break those checks as well as the golden image.
 */
#pragma once
// The scenes the image tests draw: small, fixed and independent of the
// game's level files, so a golden changes only when drawing changes.
#include <string>

namespace rendertest {

// A walled yard with the player (orange capsule with a dark facing marker)
// and a guard, under the sun, seen by an orbit camera behind the player.
inline std::string OrbitLevel() {
    // The capsules are centred at 0.9 and 1.8 high, so they stand on y = 0, which is also the top
    // of the floor box (centre -0.5, height 1). Each Facing box must poke out of its capsule to be
    // seen: the player's reaches 0.33 + 0.06 = 0.39 against a radius of 0.35, the guard's 0.34
    // against 0.3. Head draws nothing and serves as the camera's look target. Orbit finds its
    // targets by the names "Player" and "Player/Head", so renaming either object means changing
    // them there too.
    return R"({"objects": [
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "DirectionalLight", "color": [1, 0.96, 0.88, 1], "intensity": 0.95}]},
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "Mesh", "size": [30, 1, 30]}, {"type": "MeshRenderer", "color": [0.42, 0.43, 0.45, 1]}]},
  {"name": "WallBack", "position": [0, 1.5, 8], "components": [{"type": "Mesh", "size": [16, 3, 0.4]}, {"type": "MeshRenderer", "color": [0.66, 0.64, 0.58, 1]}]},
  {"name": "WallLeft", "position": [-6, 1.5, 2], "components": [{"type": "Mesh", "size": [0.4, 3, 12]}, {"type": "MeshRenderer", "color": [0.66, 0.64, 0.58, 1]}]},
  {"name": "Crate", "position": [2.5, 0.5, 3], "rotation": [0, 20, 0], "components": [{"type": "Mesh", "size": [1, 1, 1]}, {"type": "MeshRenderer", "color": [0.55, 0.42, 0.26, 1]}]},
  {"name": "Pillar", "position": [-3, 1, 5], "components": [{"type": "Mesh", "shape": "Cylinder", "radius": 0.4, "height": 2}, {"type": "MeshRenderer", "color": [0.5, 0.5, 0.48, 1]}]},
  {"name": "Lamp", "position": [3.5, 2.5, 6], "components": [{"type": "Mesh", "shape": "Sphere", "radius": 0.3}, {"type": "MeshRenderer", "color": [1, 0.9, 0.5, 1], "lit": false}]},
  {"name": "Player", "position": [0, 0, 0], "rotation": [0, 20, 0], "components": [
    {"type": "Mesh", "shape": "Capsule", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8}, {"type": "MeshRenderer", "color": [0.93, 0.55, 0.16, 1]}],
   "children": [{"name": "Facing", "position": [0, 1.45, 0.33], "components": [{"type": "Mesh", "size": [0.3, 0.12, 0.12]}, {"type": "MeshRenderer", "color": [0.15, 0.12, 0.1, 1]}]},
                {"name": "Head", "position": [0, 1.5, 0]}]},
  {"name": "Guard", "position": [-1.5, 0, 5], "rotation": [0, 160, 0], "components": [
    {"type": "Mesh", "shape": "Capsule", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}, {"type": "MeshRenderer", "color": [0.2, 0.3, 0.52, 1]}],
   "children": [{"name": "Facing", "position": [0, 1.45, 0.28], "components": [{"type": "Mesh", "size": [0.3, 0.12, 0.12]}, {"type": "MeshRenderer", "color": [0.92, 0.86, 0.3, 1]}]}]},
  {"name": "Camera", "tag": "MainCamera", "position": [0, 3, -6], "components": [{"type": "Camera", "verticalFov": 60}, {"type": "CameraBrain"}]},
  {"name": "Orbit", "components": [{"type": "OrbitCamera", "priority": 10, "followTarget": "Player", "lookTarget": "Player/Head",
    "headingAxis": {"value": 15}, "verticalAxis": {"value": 0.6, "lowest": 0, "highest": 1, "wraps": false}}]}
]})";
}

// The HUD over an empty view: joystick, buttons, an objective panel with its
// text, a faded group and a clipped list.
inline std::string Hud() {
    // The reference size has the same shape as the 320 x 180 test frame, so width and height both
    // give a scale of 1/6 and matchWidthOrHeight makes no difference. Attack, 200 units in from
    // the corner, is therefore sampled 33 pixels in, and the joystick 41. Faded has an opaque
    // image, so its see-through look comes from the group's alpha alone. Row is 240 high inside a
    // List of 200, which leaves something for the clipping to cut off.
    return R"({"objects": [
  {"name": "HUD", "components": [{"type": "UiRect"}, {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}], "children": [
    {"name": "Joystick", "components": [{"type": "UiRect", "minAnchor": [0, 0], "maxAnchor": [0, 0], "offsetFromAnchor": [250, 250], "sizeAdjust": [300, 300]}, {"type": "Image", "color": [1, 1, 1, 0.2]}],
     "children": [{"name": "Knob", "components": [{"type": "UiRect", "sizeAdjust": [120, 120]}, {"type": "Image", "color": [1, 1, 1, 0.6]}]}]},
    {"name": "Attack", "components": [{"type": "UiRect", "minAnchor": [1, 0], "maxAnchor": [1, 0], "offsetFromAnchor": [-200, 200], "sizeAdjust": [180, 180]}, {"type": "Image", "color": [0.86, 0.24, 0.2, 0.9]}]},
    {"name": "Stealth", "components": [{"type": "UiRect", "minAnchor": [1, 0], "maxAnchor": [1, 0], "offsetFromAnchor": [-420, 420], "sizeAdjust": [140, 140]}, {"type": "Image", "color": [0.28, 0.46, 0.72, 0.9]}]},
    {"name": "InfoPanel", "components": [{"type": "UiRect", "minAnchor": [0.5, 1], "maxAnchor": [0.5, 1], "offsetFromAnchor": [0, -140], "sizeAdjust": [1000, 140]}, {"type": "Image", "color": [0.04, 0.05, 0.08, 0.62]}],
     "children": [{"name": "Objective", "components": [{"type": "UiRect", "minAnchor": [0, 0], "maxAnchor": [1, 1], "sizeAdjust": [-40, -40]}, {"type": "Text", "text": "Get out of your cell"}]}]},
    {"name": "Faded", "components": [{"type": "UiRect", "minAnchor": [0, 1], "maxAnchor": [0, 1], "offsetFromAnchor": [120, -120], "sizeAdjust": [120, 120]}, {"type": "Image", "color": [0.96, 0.74, 0.18, 1]}, {"type": "UiGroup", "alpha": 0.4}]},
    {"name": "List", "components": [{"type": "UiRect", "minAnchor": [1, 1], "maxAnchor": [1, 1], "offsetFromAnchor": [-200, -250], "sizeAdjust": [300, 200]}, {"type": "Image", "color": [0, 0, 0, 0.5]}, {"type": "ScrollView"}],
     "children": [{"name": "Row", "components": [{"type": "UiRect", "offsetFromAnchor": [0, -60], "sizeAdjust": [260, 240]}, {"type": "Image", "color": [0.24, 0.68, 0.34, 1]}]}]}
  ]}
]})";
}

// A dark panel with a title and a line in the player's language, each a
// term of the language tables (right-aligned, as a right-to-left panel is laid out).
inline std::string LanguagePanel() {
    // The Text parts hold no words of their own; LocalizedText supplies them from its term, so the
    // test sets the language before it loads the scene. The test counts pixels with green above
    // 200 as ink in rows 90 to 134, and expects none in the left half. The centred Title has a
    // green of 0.85, about 217, and would count as ink, so it has to stay above those rows. Line
    // sits in them and must keep its MiddleRight alignment.
    return R"({"objects": [
  {"name": "Canvas", "components": [{"type": "UiRect"}, {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}], "children": [
    {"name": "Panel", "components": [{"type": "UiRect", "sizeAdjust": [1500, 700]}, {"type": "Image", "color": [0.1, 0.12, 0.18, 0.95]}],
     "children": [
      {"name": "Title", "components": [{"type": "UiRect", "minAnchor": [0, 1], "maxAnchor": [1, 1], "offsetFromAnchor": [0, -150], "sizeAdjust": [-100, 200]},
        {"type": "Text", "fontSize": 120, "alignment": "MiddleCenter", "color": [0.98, 0.85, 0.4, 1]}, {"type": "LocalizedText", "term": "Mission Complete"}]},
      {"name": "Line", "components": [{"type": "UiRect", "minAnchor": [0, 0], "maxAnchor": [1, 1], "offsetFromAnchor": [0, -60], "sizeAdjust": [-160, -360]},
        {"type": "Text", "fontSize": 80, "alignment": "MiddleRight"}, {"type": "LocalizedText", "term": "Get out of your cell"}]}]}
  ]}
]})";
}

}  // namespace rendertest
