// The menus and the HUD read as a game's interface: every button a player can
// press shows a label or a picture, and what is written or drawn on a button
// stands out from the button's own colour; the mission list marks open and
// closed missions.
#include <gtest/gtest.h>

#include "game/core/SaveLoadData.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Transform.h"
#include "platform/localization/LocalizedText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The picture an element is drawn on: the nearest Image above it.
Image* Surface(const SceneObject& element) {
    for (Transform* t = element.GetTransform().GetParent(); t; t = t->GetParent())
        if (auto* image = t->GetSceneObject().GetComponent<Image>()) return image;
    return nullptr;
}

bool Inside(const Rect& outer, const Rect& inner) {
    const float cx = inner.x + inner.width / 2, cy = inner.y + inner.height / 2;
    return cx >= outer.x && cx <= outer.XMax() && cy >= outer.y && cy <= outer.YMax();
}

}  // namespace

TEST(InterfaceLooks, EveryButtonShowsALabelOrAPictureThatStandsOutFromIt) {
    for (const char* scene : {"Splash", "MainMenu", "ActivitySelection", "Main"}) {
        SCOPED_TRACE(scene);
        testsupport::TestWorld world;
        std::vector<LoadProblem> problems;
        ASSERT_TRUE(SceneLoading::LoadNow(scene, LoadMode::Replace, &problems));
        world.Frame();
        int checked = 0;
        for (Button* button : world.engine().FindAll<Button>(true)) {
            const SceneObject& object = button->GetSceneObject();
            auto* face = object.GetComponent<Image>();
            auto* faceRect = object.GetComponent<UiRect>();
            if (!face || !faceRect) continue;
            SCOPED_TRACE(object.Path());
            bool shown = false;
            for (Graphic* g : object.GetAllInChildren<Graphic>(true)) {
                if (g == face) continue;
                const SceneObject& element = g->GetSceneObject();
                auto* text = dynamic_cast<Text*>(g);
                const bool written = text && (!text->text.empty() || element.GetComponent<LocalizedText>());
                auto* picture = dynamic_cast<Image*>(g);
                shown = shown || written || picture;
                // Contrast only for what lies on this button's face itself.
                const bool glyph = picture && picture->sprite;
                auto* rect = element.GetComponent<UiRect>();
                if ((!written && !glyph) || Surface(element) != face || !rect) continue;
                if (!Inside(faceRect->WorldRect(), rect->WorldRect())) continue;
                EXPECT_GE(std::abs(Luminance(g->color) - Luminance(face->color)), 0.3f)
                    << "'" << element.GetName() << "' on its button";
                ++checked;
            }
            EXPECT_TRUE(shown) << "a button with nothing on it";
        }
        EXPECT_GT(checked, 0);
    }
}

// A first start: the first mission is open (its number and a play arrow), the
// second offers its unlock and shows a lock, the third is locked.
TEST(InterfaceLooks, TheMissionListMarksOpenAndLockedMissions) {
    testsupport::TestWorld world;
    game::GameData fresh;
    ASSERT_TRUE(game::SaveLoadData::SaveData(fresh));
    std::vector<LoadProblem> problems;
    ASSERT_TRUE(SceneLoading::LoadNow("ActivitySelection", LoadMode::Replace, &problems));
    world.Frames(2);
    const std::string list = "Canvas/MainPanel/List/Content/Activity";
    auto drawn = [&](const std::string& path) -> bool {
        for (const auto& c : testsupport::ObjectAt(path).Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get())) return g->IsEnabled();
        ADD_FAILURE() << path << " draws nothing";
        return false;
    };
    struct Row {
        int index;
        bool open;
        bool unlockOffered;
    };
    for (const Row& row : {Row{0, true, false}, Row{1, false, true}, Row{2, false, false}}) {
        SCOPED_TRACE(row.index);
        const std::string entry = list + std::to_string(row.index);
        EXPECT_EQ(testsupport::ObjectAt(entry).GetComponent<Button>()->IsInteractable(), row.open);
        EXPECT_EQ(drawn(entry + "/Badge/Number"), row.open);
        EXPECT_EQ(drawn(entry + "/Go"), row.open);
        EXPECT_EQ(drawn(entry + "/Badge/Lock"), !row.open);
        EXPECT_EQ(testsupport::ObjectAt(entry + "/Unlock").ActiveSelf(), row.unlockOffered);
    }
}
