// The link engine as the window runs it: its timer handler over the window's serial
// control, the picture menu's requests and the status texts and enabled states it shows.
#include "main/WindowLinkFixture.h"

#include "main/StatusBar.h"

#include "link/engine/LinkEngine.h"
#include "link/exchange/Commands.h"
#include "params/FlexGrid.h"
#include "params/SettingsBlock.h"

#include <deque>

namespace testmain {
namespace {

using devlink::CmdLinkQuery;
using devlink::CmdQueryDisplay;
using devlink::CmdReadMemory;
using devlink::CmdWriteSettings;

class WindowLinkEngineTest : public WindowLinkFixture {
protected:
    // Polls are answered with the modes in `modes`, in turn; once they run out, polls fail.
    void AnswerPollsWith(std::deque<int> modes)
    {
        // A frame that is not a poll, or a poll after the queue is empty, gets a spoilt reply and
        // counts as a failed poll. Each good poll uses up one mode.
        pollModes = std::move(modes);
        port.responder = [this](const common::Bytes& frame) {
            if (CommandOf(frame) != CmdLinkQuery || pollModes.empty()) return SpoiltReply(CommandOf(frame));
            const int mode = pollModes.front();
            pollModes.pop_front();
            return StatusReply(CmdLinkQuery, uint8_t(mode));
        };
    }

    // Opens the port and shows after how many failed polls "Link failure！" first appears,
    // and then after how many more it appears again.
    void ExpectLinkFailureAfter(int failedPolls)
    {
        OpenThePort();
        // When a good poll is queued, this first exchange uses it up, so the loop below counts
        // only failures.
        if (!pollModes.empty()) RunExchanges();
        const QString shown = form->SB->Panel(1);
        for (int poll = 1; poll < failedPolls; ++poll) {
            RunExchanges();
            ASSERT_EQ(form->SB->Panel(1), shown) << "failed poll " << poll;
        }
        RunExchanges();
        EXPECT_EQ(form->SB->Panel(1), "Link failure！");
        // Clears the panel so the next failure message can be told apart from the old one. Five
        // more failures leave it alone and the sixth shows it again.
        form->SB->SetPanel(1, "-");
        RunExchanges(5);
        EXPECT_EQ(form->SB->Panel(1), "-");
        RunExchanges();
        EXPECT_EQ(form->SB->Panel(1), "Link failure！");
    }

    bool DisplayGridInFront() const
    {
        const auto siblings = form->MSFG[0]->parentWidget()->children();
        // Qt keeps siblings' stacking in child order, with the last child on top. The display grid
        // coming later means it has been raised over the settings grid.
        return siblings.indexOf(form->MSFG[1]) > siblings.indexOf(form->MSFG[0]);
    }

    std::deque<int> pollModes;
};

TEST_F(WindowLinkEngineTest, ClosedPortTicksDisableBothButtonsAndOpeningEnablesOnlyLoadFile)
{
    auto& form = Load();
    form.Command3->setEnabled(true);
    form.Command4->setEnabled(true);
    for (int tick = 0; tick < 3; ++tick) {
        form.SB->SetPanel(1, "-");
        // With the port closed, every tick shows the same text, disables both buttons and writes
        // nothing.
        form.MBTim_Timer();
        EXPECT_EQ(form.SB->Panel(1), "Open port first！");
        EXPECT_FALSE(form.Command3->isEnabled());
        EXPECT_FALSE(form.Command4->isEnabled());
    }
    EXPECT_TRUE(port.written.empty());

    AnswerPollsWith({2});
    OpenThePort();
    EXPECT_EQ(form.SB->Panel(1), "Serial uart has ben Opened");
    // After one run-mode poll, only Command3 is enabled.
    form.MBTim_Timer();
    EXPECT_TRUE(form.Command3->isEnabled());
    EXPECT_FALSE(form.Command4->isEnabled());
}

TEST_F(WindowLinkEngineTest, AfterOneGoodPollTheFifthFailedPollShowsLinkFailure)
{
    Load();
    AnswerPollsWith({2});
    // A good poll leaves FailCount at 1, as the mode test checks. That is why five failures after
    // one match six from a fresh start.
    ExpectLinkFailureAfter(5);
}

TEST_F(WindowLinkEngineTest, FromAFreshStartTheSixthFailedPollShowsLinkFailure)
{
    Load();
    AnswerPollsWith({});
    ExpectLinkFailureAfter(6);
}

TEST_F(WindowLinkEngineTest, EveryModeByteIsAGoodPollAndOnlyModesOneToThreeAreShown)
{
    struct Case {
        int mode;
        QString shown;  // empty: the panel keeps its text
    } cases[] = {{1, "Link normal-download mode"}, {2, "Link normal-run mode"}, {3, "Link normal-stop mode"},
                 {0, ""}, {4, ""}};
    auto& form = Load();
    AnswerPollsWith({});
    OpenThePort();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Four failures stay below the count that shows "Link failure！", so the panel check sees
        // only the mode's effect.
        RunExchanges(4);  // four failed polls first
        form.SB->SetPanel(1, "kept");
        pollModes = {c.mode};
        RunExchanges();
        // Modes 0 and 4 are good polls that leave the panel text as it was.
        EXPECT_EQ(form.SB->Panel(1), c.shown.isEmpty() ? QString("kept") : c.shown);
        EXPECT_EQ(state.engine.FailCount, 1);  // reset by the good poll, then counted
    }
}

TEST_F(WindowLinkEngineTest, ARequestWrittenWhileClosedRunsOnceTheUserOpensThePort)
{
    auto& form = Load();
    const common::Bytes device = StampedBlock(64, 0);
    port.responder = [&](const common::Bytes& frame) {
        // Answers with all but the block's last byte.
        if (CommandOf(frame) == CmdReadMemory) return ReadReply(frame, common::Bytes(device.begin(), device.end() - 1));
        return StatusReply(CommandOf(frame), 2);
    };
    Click(form.MenuImg[1]);  // read the settings
    // A request made while the port is closed stays queued: ticks write nothing.
    for (int tick = 0; tick < 3; ++tick) form.MBTim_Timer();
    EXPECT_EQ(form.SB->Panel(1), "Open port first！");
    EXPECT_TRUE(port.written.empty());

    OpenThePort();
    RunExchanges();
    ASSERT_EQ(Commands(), std::vector<uint8_t>{CmdReadMemory});
    EXPECT_EQ(AddressOf(port.written[0]), 0x08002800u);
    EXPECT_EQ(common::ReadLE<uint16_t>(port.written[0], 6).value_or(0), 64);
    EXPECT_EQ(form.SB->Panel(2), "Successful reading data set");
    EXPECT_TRUE(form.MenuImg[4]->isEnabled());
    // Once the read finishes, the engine goes back to link checking.
    EXPECT_EQ(state.engine.Requested(), devlink::OpLinkCheck);

    // A request made just before the port is closed is dropped.
    Click(form.MenuImg[1]);
    // Closes the port, dropping the queued read. After reopening, only a poll goes out.
    form.Command2_Click();
    OpenThePort();
    RunExchanges();
    EXPECT_EQ(CommandOf(port.written.back()), CmdLinkQuery);
}

TEST_F(WindowLinkEngineTest, ARequestDuringAnExchangeTakesOverWithoutAWordFromTheOldOperation)
{
    auto& form = Load();
    state.params.SetData = StampedBlock(64, 0);
    port.responder = [&](const common::Bytes& frame) {
        if (CommandOf(frame) == CmdReadMemory) return ReadReply(frame, common::Bytes(64, 0));
        return StatusReply(CommandOf(frame), 0);
    };
    OpenThePort();
    Click(form.MenuImg[2]);  // update the settings in the controller's RAM
    form.MBTim_Timer();
    ASSERT_EQ(Commands(), std::vector<uint8_t>{CmdWriteSettings});
    // A nonzero LinkPhase means the update has been sent and its reply is not yet handled.
    ASSERT_NE(form.Link().LinkPhase, 0);

    Click(form.MenuImg[1]);  // read the settings while the update waits for its reply
    for (int tick = 0; tick < kTickBound && port.written.size() < 2; ++tick) form.MBTim_Timer();
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{CmdWriteSettings, CmdReadMemory}));
    // The read replaces the update, and the update's success text never appears.
    EXPECT_EQ(form.SB->Panel(2), "");  // not "Update the set data successfully"
    RunExchanges(0);
    // The read's reply of 64 zero bytes fails its check.
    EXPECT_EQ(form.SB->Panel(2), "Read the data validation is invalid");
}

// A block read back with a broken stamp must not stay behind the grid: the next update
// would stamp it afresh and write values the user never saw.
TEST_F(WindowLinkEngineTest, AnUpdateAfterAReadThatFailedItsCheckSendsTheBlockTheGridShows)
{
    constexpr int kModeRow = 1;  // block byte 32: Off, On, Auto
    auto& form = Load();
    common::Bytes device(65, 0);
    device[32] = 1;
    // Length field at byte 20 set to 32. With this value the update's check passes, while the
    // value 1 in the wrong-length test fails it.
    common::WriteLE<int32_t>(device, 20, 64 - 32);
    params::StampBlockCrc(device, state.params.ProtoInfo[0]);
    const common::Bytes shown = device;
    port.responder = [&](const common::Bytes& frame) {
        if (CommandOf(frame) == CmdReadMemory) return ReadReply(frame, common::Bytes(device.begin(), device.end() - 1));
        return StatusReply(CommandOf(frame), 0);
    };
    const auto tickUntilResult = [&](const QString& text) {
        // Ticks until panel 2 shows `text`, giving up after kTickBound ticks.
        for (int tick = 0; tick < kTickBound && form.SB->Panel(2) != text; ++tick) form.MBTim_Timer();
        return form.SB->Panel(2) == text;
    };
    OpenThePort();
    Click(form.MenuImg[1]);  // read the settings
    ASSERT_TRUE(tickUntilResult("Successful reading data set"));
    ASSERT_EQ(form.MSFG[0]->TextMatrix(kModeRow, 3), "On");

    // Changes byte 32 without re-stamping, so the next read fails its check.
    device[32] = 2;  // "Auto", with the old CRC
    Click(form.MenuImg[1]);
    ASSERT_TRUE(tickUntilResult("Read the data validation is invalid"));
    EXPECT_EQ(form.MSFG[0]->TextMatrix(kModeRow, 3), "On");

    Click(form.MenuImg[2]);  // update the settings in the controller's RAM
    ASSERT_TRUE(tickUntilResult("Update the set data successfully"));
    const common::Bytes& update = port.written.back();
    ASSERT_EQ(CommandOf(update), CmdWriteSettings);
    ASSERT_EQ(update.size(), 64u + 11u);
    // The update carries exactly the block the grid last showed, not the rejected one that was
    // read.
    EXPECT_EQ(common::Bytes(update.begin() + 9, update.end() - 2), common::Bytes(shown.begin(), shown.end() - 1));
}

TEST_F(WindowLinkEngineTest, UpdateWithAWrongLengthFieldSendsNothing)
{
    auto& form = Load();
    state.params.SetData.assign(65, 0);
    // A wrong length field stops the update before anything is written. The engine falls back to
    // link checking, and the next exchange is a poll.
    state.params.SetData[20] = 1;
    AnswerPollsWith({2, 2});
    OpenThePort();
    Click(form.MenuImg[2]);
    form.MBTim_Timer();
    EXPECT_EQ(form.SB->Panel(2), "Set the data validation is invalid");
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(state.engine.Requested(), devlink::OpLinkCheck);
    RunExchanges();
    EXPECT_EQ(Commands(), std::vector<uint8_t>{CmdLinkQuery});
}

TEST_F(WindowLinkEngineTest, DisplayAddressMustLieAbove0x20000000)
{
    auto& form = Load();
    // The address follows the address byte and the command, low byte first.
    std::deque<common::Bytes> addressReplies{{0x01, CmdQueryDisplay, 0x00, 0x00, 0x00, 0x20},
                                             {0x01, CmdQueryDisplay, 0x01, 0x00, 0x00, 0x20}};
    port.responder = [&](const common::Bytes& frame) {
        if (CommandOf(frame) == CmdReadMemory) return ReadReply(frame, common::Bytes(72, 0x11));
        const common::Bytes body = addressReplies.front();
        addressReplies.pop_front();
        return Reply(body);
    };
    OpenThePort();
    Click(form.MenuImg[5]);
    EXPECT_TRUE(DisplayGridInFront());
    RunExchanges(3);
    ASSERT_EQ(Commands(), (std::vector<uint8_t>{CmdQueryDisplay, CmdQueryDisplay, CmdReadMemory}));
    EXPECT_EQ(AddressOf(port.written[2]), 0x20000001u);
    EXPECT_EQ(form.SB->Panel(2), "Successful reading data set");
    // All 72 bytes are stored, up to DispData[71].
    EXPECT_EQ(state.params.DispData[71], 0x11);
}

TEST_F(WindowLinkEngineTest, AFailedDisplayReadRepeatsTheSameReadWithoutAskingTheAddressAgain)
{
    auto& form = Load();
    int reads = 0;
    port.responder = [&](const common::Bytes& frame) {
        // Every address reply gives 0x20000400.
        if (CommandOf(frame) == CmdQueryDisplay) return Reply({0x01, CmdQueryDisplay, 0x00, 0x04, 0x00, 0x20});
        if (++reads == 1) return SpoiltReply(CmdReadMemory);
        return ReadReply(frame, common::Bytes(72, uint8_t(reads)));
    };
    OpenThePort();
    Click(form.MenuImg[5]);
    RunExchanges(2);
    EXPECT_EQ(form.SB->Panel(2), "Read the data failure");
    // A spoilt read changes no display data.
    EXPECT_EQ(state.params.DispData[0], 0);
    RunExchanges(2);
    EXPECT_EQ(form.SB->Panel(2), "Successful reading data set");
    // The second pair of exchanges makes two reads: read 2 fills with 2, then read 3 with 3. The
    // last read's data is what stays.
    EXPECT_EQ(state.params.DispData[0], 3);
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{CmdQueryDisplay, CmdReadMemory, CmdReadMemory, CmdReadMemory}));
    for (size_t i = 1; i < port.written.size(); ++i) EXPECT_EQ(AddressOf(port.written[i]), 0x20000400u);
    // Display reading stays requested, and the address is never asked again.
    EXPECT_EQ(state.engine.Requested(), devlink::OpReadDisplay);
}

}  // namespace
}  // namespace testmain
