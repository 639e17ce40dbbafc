/*
 * Compares the tag of a collider crossing the volume with a list and fires scene events on a
 * match, also hiding a context action's button on the way out.
 */
#include "game/story/TriggerEvents.h"
#include "platform/core/Reflection.h"

#include "game/story/ButtonEventsAssign.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"

namespace game {

bool TriggerEvents::CheckTags(const platform::Collider& other, const std::string& tag) {
    return other.GetSceneObject().GetTag() == tag;
}

void TriggerEvents::OnTriggerEnter(platform::Collider& other) {
    // An empty TriggerTags matches nothing, so the volume stays silent.
    for (const std::string& tag : TriggerTags) {
        if (CheckTags(other, tag)) OnTriggerEnterEvent.Invoke();
    }
}

void TriggerEvents::OnTriggerExit(platform::Collider& other) {
    for (const std::string& tag : TriggerTags) {
        // An unlisted tag also leaves the button alone, since hiding it sits behind the same test.
        if (!CheckTags(other, tag)) continue;
        // Listeners run before the button is hidden, so one that shows it on exit is overruled
        // below.
        OnTriggerExitEvent.Invoke();
        // A context action loses its button as soon as the player walks out.
        if (auto* action = GetSceneObject().GetComponent<ButtonEventsAssign>()) {
            if (platform::Button* button = action->Button.Get()) button->GetSceneObject().SetActive(false);
        }
    }
}

void TriggerEvents::Describe(platform::TypeBuilder<TriggerEvents>& t) {
    t.Field("TriggerTags", &TriggerEvents::TriggerTags);
    t.Field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent);
    t.Field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent);
}

}  // namespace game

using game::TriggerEvents;
TAVREL_REGISTER_COMPONENT(TriggerEvents)
