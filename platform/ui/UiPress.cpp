/*
 * Resolves a path to a button or toggle and presses it through the control's own Click, turning
 * each refusal into a text.
 */
#include "platform/ui/UiPress.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/Toggle.h"

namespace platform {

std::string UiPress::ByPath(const std::string& path) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return "no engine is running";
    SceneObject* go = engine->FindSceneObject(path);
    if (!go) return "no active object at '" + path + "'";
    // A Button wins when the object carries both.
    UiControl* target = go->GetComponent<Button>();
    if (!target) target = go->GetComponent<Toggle>();
    if (!target) return "the object '" + path + "' has no Button";
    // These tests come before the click so that the caller learns which condition failed; their
    // order decides the reason given when several fail.
    if (!target->IsEnabled()) return "the button at '" + path + "' is disabled";
    if (!target->interactable) return "the button at '" + path + "' is not interactable";
    if (!UiGroup::Combined(*go).interactable)
        return "the button at '" + path + "' is blocked by a non-interactable group";
    // A refusal by Click for a reason not tested above still reaches the caller.
    bool accepted = false;
    if (auto* b = dynamic_cast<Button*>(target)) accepted = b->Click();
    else if (auto* t = dynamic_cast<Toggle*>(target)) accepted = t->Click();
    return accepted ? std::string() : "the button at '" + path + "' did not accept the press";
}

}  // namespace platform
