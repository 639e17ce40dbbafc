// Panels report themselves to the player view each time they come into
// view, under their title or their object's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/PlayerView.h"
#include "support/TestWorld.h"

using namespace platform;

TEST(PlayerView, APanelIsReportedEachTimeItComesIntoView) {
    testsupport::TestWorld world;
    std::vector<std::string> seen;
    world.engine().GetServices().Get<PlayerView>().Subscribe([&](SeenKind kind, std::string_view text) {
        seen.push_back(std::string(SeenKindName(kind)) + ":" + std::string(text));
    });
    world.Load(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "UiRect"}, {"type": "Canvas"}], "children": [
            {"name": "Settings", "active": false, "components": [{"type": "UiPanel", "title": "Settings"}]},
            {"name": "HelpPanel", "components": [{"type": "UiPanel"}]}]}
    ]})");
    EXPECT_EQ(seen, (std::vector<std::string>{"panel:HelpPanel"})) << "an untitled panel goes by its name";
    SceneObject* canvas = world.engine().FindSceneObject("Canvas");
    SceneObject& settings = canvas->GetTransform().Find("Settings")->GetSceneObject();
    settings.SetActive(true);
    settings.SetActive(false);
    settings.SetActive(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"panel:HelpPanel", "panel:Settings", "panel:Settings"}));
    // Hiding the canvas hides both; showing it shows both again.
    canvas->SetActive(false);
    canvas->SetActive(true);
    EXPECT_EQ(seen.size(), 5u);
}
