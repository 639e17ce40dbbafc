/*
 * Sends one report to the player view per enable, with the title resolved at that moment, so a
 * later title change shows only at the next enable.
 */
#include "platform/ui/UiPanel.h"

#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/PlayerView.h"

namespace platform {

const std::string& UiPanel::Title() const { return title.empty() ? GetSceneObject().GetName() : title; }

void UiPanel::OnEnable() { PlayerView::Report(GetEngine(), SeenKind::Panel, Title()); }

void UiPanel::Describe(TypeBuilder<UiPanel>& t) { t.Field("title", &UiPanel::title); }

}  // namespace platform

using platform::UiPanel;
TAVREL_REGISTER_COMPONENT(UiPanel)
