/*
 * Exercises scripted answering of native dialogs: a test shows some, steps OnFrameStart, then
 * compares what the completion listeners heard. The fixture's three listeners append "kind:STATE"
 * texts to one shared vector, so a single comparison checks both the answers and their order
 * across kinds. An answer queued for a kind is used before that kind's default, and a dialog left
 * with neither stays open. Showing a dialog notifies nobody until a later frame starts.
 */
#include "platform/sdk/NativeDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/os/Device.h"

namespace platform {
namespace {

const std::string kLink = "https://play.google.com/store/apps/details?id=com.zeb.prison";

class NativeDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialogs.AddRateCompleteListener([this](MessageState s) { heard.push_back("rate:" + std::string(MessageStateName(s))); });
        dialogs.AddMessageCompleteListener([this](MessageState s) { heard.push_back("message:" + std::string(MessageStateName(s))); });
        dialogs.AddDialogCompleteListener([this](MessageState s) { heard.push_back("yesNo:" + std::string(MessageStateName(s))); });
    }
    void ShowRate() { dialogs.ShowRateDialog("Like this game?", "Please rate", "Rate Now", "Later", "", kLink); }

    // Must stay declared above dialogs: members are built in declaration order, and dialogs is
    // constructed from this device.
    Device device;
    NativeDialogs dialogs{device};
    std::vector<std::string> heard;
};

TEST_F(NativeDialogsTest, DialogsAreRecordedAndAnsweredAtTheNextFrameWithDefaults) {
    ShowRate();
    dialogs.ShowMessage("No Internet!", "Please connect to internet and try again.", "Retry");
    dialogs.ShowYesNo("Quit?", "Really?", "Yes", "No");
    EXPECT_TRUE(dialogs.IsShowing());
    EXPECT_TRUE(heard.empty());
    dialogs.OnFrameStart(0.016f);
    // One frame answers all three dialogs in the order they were shown, each with its kind's
    // default: REMIND, OK and NO.
    EXPECT_EQ(heard, (std::vector<std::string>{"rate:REMIND", "message:OK", "yesNo:NO"}));
    EXPECT_FALSE(dialogs.IsShowing());
    ASSERT_EQ(dialogs.Shown().size(), 3u);
    EXPECT_EQ(dialogs.Shown()[0].buttons, (std::vector<std::string>{"Rate Now", "Later", ""}));
    EXPECT_EQ(dialogs.Shown()[0].link, kLink);
    EXPECT_EQ(dialogs.Shown()[1].title, "No Internet!");
    EXPECT_EQ(dialogs.Shown()[2].answer, MessageState::NO);
    // A REMIND answer must leave the store link unopened, even though the link was recorded with
    // the dialog.
    EXPECT_TRUE(device.OpenedUrls().empty());
}

TEST_F(NativeDialogsTest, QueuedAnswersComeFirstAndRatedOpensTheStoreLink) {
    dialogs.QueueAnswer(NativeDialogKind::Rate, MessageState::RATED);
    // Queued answers are used up in order, one per dialog. Two are queued for three dialogs, so
    // the third falls back to the default REMIND.
    dialogs.QueueAnswer(NativeDialogKind::Rate, MessageState::DECLINED);
    ShowRate();
    ShowRate();
    ShowRate();
    dialogs.OnFrameStart(0.016f);
    EXPECT_EQ(heard, (std::vector<std::string>{"rate:RATED", "rate:DECLINED", "rate:REMIND"}));
    // Three dialogs carried the link but it was opened once, for the RATED answer.
    EXPECT_EQ(device.OpenedUrls(), std::vector<std::string>{kLink});
}

TEST_F(NativeDialogsTest, AnUnansweredDialogStaysOpenUntilAnAnswerIsScripted) {
    // An empty optional takes the default away, so a yes/no dialog has nothing to answer it until
    // one is queued.
    dialogs.SetDefaultAnswer(NativeDialogKind::YesNo, std::nullopt);
    dialogs.ShowYesNo("Quit?", "Really?", "Yes", "No");
    dialogs.ShowMessage("Note", "Text", "OK");
    for (int i = 0; i < 3; ++i) dialogs.OnFrameStart(0.016f);
    // The message was shown after the open yes/no dialog and is still answered, so a waiting
    // dialog does not hold up later ones. Over three frames it is heard only once.
    EXPECT_EQ(heard, std::vector<std::string>{"message:OK"});
    EXPECT_TRUE(dialogs.IsShowing());
    dialogs.QueueAnswer(NativeDialogKind::YesNo, MessageState::YES);
    dialogs.OnFrameStart(0.016f);
    EXPECT_EQ(heard, (std::vector<std::string>{"message:OK", "yesNo:YES"}));
    EXPECT_FALSE(dialogs.IsShowing());
}

TEST_F(NativeDialogsTest, ADialogOpenedByACompletionWaitsForTheNextFrame) {
    dialogs.AddMessageCompleteListener([this](MessageState) {
        // Shown() keeps answered dialogs, so its size is 1 only during the first completion.
        // Without this guard each completion would open another message and the dialogs would
        // never run out.
        if (dialogs.Shown().size() == 1) dialogs.ShowMessage("Again", "Second", "OK");
    });
    dialogs.ShowMessage("First", "One", "OK");
    dialogs.OnFrameStart(0.016f);
    // The second message was opened while OnFrameStart was still delivering answers, and must not
    // be answered in that same pass.
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_TRUE(dialogs.IsShowing());
    dialogs.OnFrameStart(0.016f);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(NativeDialogsTest, AnswersAKindCannotGiveAreRefused) {
    LogCapture log;
    EXPECT_FALSE(dialogs.QueueAnswer(NativeDialogKind::Message, MessageState::YES));
    EXPECT_FALSE(dialogs.SetDefaultAnswer(NativeDialogKind::Rate, MessageState::OK));
    // CLOSED is accepted for a rate dialog, and it is the only answer in the queue. The final
    // check therefore also shows that the refused calls left nothing behind to be used in its
    // place.
    EXPECT_TRUE(dialogs.QueueAnswer(NativeDialogKind::Rate, MessageState::CLOSED));
    EXPECT_TRUE(log.Has("Native dialogs: a message dialog cannot answer YES"));
    ShowRate();
    dialogs.OnFrameStart(0.016f);
    EXPECT_EQ(heard, std::vector<std::string>{"rate:CLOSED"});
}

TEST_F(NativeDialogsTest, AnswersLoadFromConfigAndBadValuesAreReported) {
    LogCapture log;
    // The text "none" has the effect of an empty optional in SetDefaultAnswer: yes/no dialogs stay
    // unanswered.
    EXPECT_TRUE(dialogs.LoadAnswersJson(R"({"rate":"RATED","yesNo":"none"})", "answers.json"));
    EXPECT_FALSE(dialogs.LoadAnswersJson(R"({"message":"YES","rate":7})", "bad.json"));
    EXPECT_FALSE(dialogs.LoadAnswersJson("not json", "broken.json"));
    EXPECT_TRUE(log.HasContaining("unknown answer for rate"));
    EXPECT_TRUE(log.HasContaining("Native dialog answers broken.json"));
    ShowRate();
    dialogs.ShowYesNo("Q", "M", "Y", "N");
    dialogs.ShowMessage("T", "M", "OK");
    dialogs.OnFrameStart(0.016f);
    // The two failed loads changed nothing: rate still answers RATED from the first load and
    // message keeps its OK. The yes/no dialog is absent because it is still open.
    EXPECT_EQ(heard, (std::vector<std::string>{"rate:RATED", "message:OK"}));
}

}  // namespace
}  // namespace platform
