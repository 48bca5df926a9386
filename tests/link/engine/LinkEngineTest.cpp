/*
 * Tests drive LinkEngine tick by tick over a LinkExchange bound to a FakeSerialPort, and judge the
 * result from a RecordingEngineView and from the frames the port keeps in written. A test queues
 * an operation with state.Request and sets the port's responder to build a reply from each sent
 * frame's command byte, or hands bytes in with Deliver. It then calls engine.Tick until the
 * exchange ends. The helpers build CRC-closed status replies, memory-read replies and a settings
 * block that stamps cleanly, and the fixture sizes the settings and display data to 40 and 6
 * bytes.
 */
#include "common/Codepage.h"
#include "link/engine/LinkEngine.h"
#include "link/engine/RecordingEngineView.h"
#include "link/exchange/Commands.h"
#include "link/port/FakeSerialPort.h"
#include "params/SettingsBlock.h"

#include <gtest/gtest.h>

using namespace devlink;
using testlink::FakeSerialPort;
using testlink::RecordingEngineView;
using testlink::WithCrc;

namespace {

// These become the DataLen of ProtoInfo[0] and [1]; a settings write frame is kSetLen + 11 = 51
// bytes.
constexpr int16_t kSetLen = 40;
constexpr int16_t kDispLen = 6;

// The body is 0x01, the command, a status byte and any data, closed by WithCrc. In these tests
// status 0 means success for writes and erase, a non-zero status means a refusal, and for a link
// query the status is the device mode.
common::Bytes Reply(uint8_t cmd, uint8_t status, common::Bytes data = {})
{
    common::Bytes body{0x01, cmd, status};
    body.insert(body.end(), data.begin(), data.end());
    return WithCrc(body);
}

// An F4 reply: address and length fields, then the bytes read.
common::Bytes ReadReply(const common::Bytes& data, uint8_t byte2 = 0)
{
    // byte2 sits where Reply puts its status. A settings read with byte2 0x55 is still taken,
    // while ReadReply({}, 0x01), ten bytes with no data, counts as a refusal.
    common::Bytes body{0x01, CmdReadMemory, byte2, 0, 0, 0, 0, 0};
    body.insert(body.end(), data.begin(), data.end());
    return WithCrc(body);
}

// F4 replies that do not carry the `data` asked for: cut one byte short, one byte too
// long, a refusal in 5 and in 10 bytes, and a broken frame.
std::vector<common::Bytes> UnusableReads(const common::Bytes& data)
{
    const common::Bytes whole = ReadReply(data);
    // The refusals are 5 and 10 bytes because WithCrc adds two bytes to a 3- or 8-byte body; the
    // last frame is built without WithCrc.
    return {testlink::Resized(whole, whole.size() - 1), testlink::Resized(whole, whole.size() + 1), Reply(CmdReadMemory, 0x01),
            ReadReply({}, 0x01), common::Bytes{0x01, CmdReadMemory, 0x00}};
}

// A setting block whose header and CRC are right.
common::Bytes GoodBlock(uint8_t fill)
{
    // The block is kSetLen + 1 bytes like SetData, and the int32 at offset 20 is 40 - 32 = 8.
    // StampBlockCrc's result is ignored here; a block whose offset 20 disagrees with its length
    // cannot be stamped, as a test below shows.
    common::Bytes block(kSetLen + 1, fill);
    common::WriteLE<int32_t>(block, 20, kSetLen - 32);
    params::ProtoInfoRecord info;
    info.DataLen = kSetLen;
    params::StampBlockCrc(block, info);
    return block;
}

class LinkEngineTest : public ::testing::Test {
protected:
    LinkEngineTest()
    {
        // Port events reach the exchange through OnComm. Both data buffers are one byte longer
        // than their DataLen, matching GoodBlock.
        port.OnComm = [this](int e) { link.OnComm(e); };
        port.sendDoneOnOutput = true;
        params.ProtoInfo[0].DataLen = kSetLen;
        params.ProtoInfo[1].DataLen = kDispLen;
        params.SetData.assign(kSetLen + 1, 0);
        params.DispData.assign(kDispLen + 1, 0);
    }

    // Ticks until one more frame has gone out and its exchange is over.
    void RunExchange()
    {
        // A new frame alone does not end the loop: LinkPhase must also be back to 0, so the
        // exchange has ended by reply, timeout or bad frame. After 500 ticks without that, the
        // test fails.
        const size_t before = port.written.size();
        for (int tick = 0; tick < 500; ++tick) {
            engine.Tick();
            if (port.written.size() > before && link.LinkPhase == 0) return;
        }
        FAIL() << "exchange did not end";
    }

    // Back to polling with a controller that answers, until a good poll has gone out
    // after any failure, so that the next request is not held for a quiet line.
    void PollUntilTheLineIsSettled()
    {
        // Ticks until no quiet time is owed, no exchange is open and CurMode is 0. The 1000-tick
        // cap ends the loop without failing, so a line that never settles shows up in the next
        // check instead.
        AnswerWith([](uint8_t cmd) { return Reply(cmd, 0); });
        for (int tick = 0; tick < 1000 && (link.QuietNeeded() > 0 || link.LinkPhase != 0 || state.CurMode != 0); ++tick)
            engine.Tick();
    }

    void TickTimes(int n)
    {
        for (int i = 0; i < n; ++i) engine.Tick();
    }

    // Answers every request with a reply to its command.
    void AnswerWith(std::function<common::Bytes(uint8_t cmd)> answer)
    {
        // Byte 1 of every frame the engine builds is its command, so the answer is chosen per
        // command.
        port.responder = [answer](const common::Bytes& frame) { return answer(frame.at(1)); };
    }

    FakeSerialPort port;
    LinkExchange link{port};
    EngineState state;
    params::ParamState params;
    RecordingEngineView view;
    LinkEngine engine{link, state, params, view};
};

TEST_F(LinkEngineTest, AClosedPortParksTheEngineAndARequestWaitsForTheOpenPort)
{
    // A closed port parks everything. Each of three ticks shows the closed-port text, turns
    // Command3 and Command4 off, clears ProgRun and LinkState and writes nothing, yet the queued
    // read is kept.
    port.open = false;
    state.Request(OpReadSettings);
    state.ProgRun = 1;
    state.LinkState = 1;
    TickTimes(3);
    EXPECT_EQ(view.panels[kPanelLink], QStringList(3, "Open port first！"));
    EXPECT_EQ(view.command3, false);
    EXPECT_EQ(view.command4, false);
    EXPECT_EQ(link.LinkError, LinkPortClosed);
    EXPECT_EQ(state.ProgRun, 0);
    EXPECT_EQ(state.LinkState, 0);
    EXPECT_TRUE(port.written.empty());

    const common::Bytes block = GoodBlock(0x5A);
    AnswerWith([&](uint8_t) { return ReadReply({block.begin(), block.begin() + kSetLen}); });
    port.open = true;
    // command4 is cleared so the check below shows that the reopening tick turns Command3 on and
    // leaves Command4 alone.
    view.command4.reset();
    engine.Tick();
    EXPECT_EQ(view.command3, true);
    EXPECT_FALSE(view.command4.has_value());
    ASSERT_EQ(port.written.size(), 1u);
    // The held read goes out on the first tick with the port open.
    EXPECT_EQ(port.written[0], WithCrc(ReadMemoryBody(kSettingsFlashAddr, kSetLen)));
    RunExchange();
    EXPECT_EQ(view.Last(kPanelResult), "Successful reading data set");
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + kSetLen, params.SetData.begin()));
    EXPECT_EQ(view.setDataShown, 1);
    EXPECT_EQ(view.menuImg4, true);
    EXPECT_EQ(state.Requested(), OpLinkCheck);
    EXPECT_EQ(state.LinkState, 0);
}

TEST_F(LinkEngineTest, PollShowsTheDeviceModeAndKeepsTheTextForOtherModes)
{
    // Cases run in order on one fixture, so modes 0 and 4 find the stop text left by mode 3 and
    // keep it; reordering them changes what they find.
    const std::vector<std::pair<uint8_t, QString>> cases = {
        {1, "Link normal-download mode"}, {2, "Link normal-run mode"}, {3, "Link normal-stop mode"},
        {0, "Link normal-stop mode"},     {4, "Link normal-stop mode"},
    };
    for (const auto& [mode, text] : cases) {
        SCOPED_TRACE(mode);
        AnswerWith([mode](uint8_t cmd) { return Reply(cmd, mode); });
        // Each case starts from FailCount 3, and a good poll is expected to leave it at 1.
        state.FailCount = 3;
        RunExchange();
        EXPECT_EQ(view.Last(kPanelLink), text);
        EXPECT_EQ(state.FailCount, 1);
        EXPECT_EQ(port.written.back(), WithCrc(LinkQueryBody()));
    }
}

TEST_F(LinkEngineTest, LinkFailureAfterFiveFailedPollsAfterAGoodOneAndEverySixthThen)
{
    bool good = false;
    // A failed poll gets a three-byte reply with status 2, built without WithCrc; a good one
    // reports mode 2.
    AnswerWith([&](uint8_t cmd) { return good ? Reply(cmd, 2) : common::Bytes{0x01, cmd, 0x02}; });
    // Counts polls until the link panel gains an entry, which must be the failure text; returns -1
    // if twenty polls add nothing.
    auto failedPollsUntilFailureText = [&] {
        for (int poll = 1; poll <= 20; ++poll) {
            const qsizetype before = view.panels[kPanelLink].size();
            RunExchange();
            if (view.panels[kPanelLink].size() > before) {
                EXPECT_EQ(view.Last(kPanelLink), "Link failure！");
                return poll;
            }
        }
        return -1;
    };
    EXPECT_EQ(failedPollsUntilFailureText(), 6);  // from a fresh start
    EXPECT_EQ(failedPollsUntilFailureText(), 6);
    // After six failed polls per failure text, one good poll shortens the next run to five, and
    // FailCount is 0 once that failure text shows.
    good = true;
    RunExchange();
    good = false;
    EXPECT_EQ(failedPollsUntilFailureText(), 5);
    EXPECT_EQ(state.FailCount, 0);
}

TEST_F(LinkEngineTest, ARequestMadeInFlightTakesOverWhenTheExchangeEndsAndTheOldOneSaysNothing)
{
    params.SetData = GoodBlock(0x11);
    state.Request(OpUpdateSettings);
    engine.Tick();
    ASSERT_EQ(port.written.back().at(1), CmdWriteSettings);
    // The read is queued while the write is in flight, and the write's reply is delivered by hand.
    // The replaced write then ends with no result text and no black cell.
    state.Request(OpReadSettings);
    port.Deliver(Reply(CmdWriteSettings, 0));
    const size_t before = port.written.size();
    int16_t phaseBeforeTick = link.LinkPhase;
    while (port.written.size() == before) {
        phaseBeforeTick = link.LinkPhase;
        engine.Tick();
    }
    EXPECT_EQ(phaseBeforeTick, 2);  // the read went out on the tick that ended the write
    EXPECT_EQ(state.CurMode, OpReadSettings);
    EXPECT_EQ(port.written.back().at(1), CmdReadMemory);
    EXPECT_TRUE(view.panels[kPanelResult].isEmpty());
    EXPECT_EQ(view.cellForeBlack, 0);
}

TEST_F(LinkEngineTest, ALateDisplayReplyIsNeverTakenForTheSettingsReadThatFollows)
{
    const common::Bytes stored = GoodBlock(0x33);
    const common::Bytes lookalike = GoodBlock(0x44);  // would pass the block check too
    // Display queries get address bytes 00 04 00 20, which read little-endian give 0x20000400.
    // Settings reads get the stored block, and the display read gets nothing.
    port.responder = [&](const common::Bytes& frame) {
        if (frame.at(1) == CmdQueryDisplay) return WithCrc({0x01, 0xFF, 0x00, 0x04, 0x00, 0x20});
        if (common::ReadLE<uint32_t>(frame, 2) == kSettingsFlashAddr)
            return ReadReply({stored.begin(), stored.begin() + kSetLen});
        return common::Bytes{};  // the display read is not answered in time
    };
    state.Request(OpReadDisplay);
    RunExchange();
    RunExchange();  // the display read goes unanswered
    ASSERT_EQ(view.Last(kPanelResult), "Read the data failure");

    state.Request(OpReadSettings);
    engine.Tick();
    ASSERT_EQ(state.CurMode, OpReadSettings);
    // The lookalike arrives after the settings read went out, as the display read's late reply
    // would. The test passes only if SetData ends up holding the stored block, not the lookalike.
    port.Deliver(ReadReply({lookalike.begin(), lookalike.begin() + kSetLen}));  // the display read's late reply
    RunExchange();
    EXPECT_EQ(view.Last(kPanelResult), "Successful reading data set");
    EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + kSetLen, params.SetData.begin()));
}

// A request held for a quiet line that a new click replaces shows its own failure, and
// the new request waits out what is left of the quiet window, not a window of its own.
TEST_F(LinkEngineTest, ARequestDroppedWhileHeldShowsItsFailureAndTheNextKeepsTheQuietCount)
{
    AnswerWith([](uint8_t) { return common::Bytes{}; });  // the erase goes unanswered
    state.Request(OpEraseSettings);
    RunExchange();
    ASSERT_EQ(view.Last(kPanelResult), "Erase data failed!");
    // The unanswered erase leaves a quiet window, read here as a tick count. The read is queued
    // halfway through and is still held in PhaseQuietWait two ticks later.
    const int16_t window = link.QuietNeeded();
    const common::Bytes block = GoodBlock(0x33);
    params.SetData = GoodBlock(0x22);
    AnswerWith([&](uint8_t cmd) { return cmd == CmdReadMemory ? ReadReply({block.begin(), block.begin() + kSetLen}) : Reply(cmd, 0); });

    TickTimes(window / 2);
    state.Request(OpReadSettings);
    TickTimes(2);
    ASSERT_EQ(link.LinkPhase, PhaseQuietWait);
    const size_t written = port.written.size();
    // Replacing the held read shows that read's failure at once. The write then goes out within
    // the rest of the window: a 10-tick window gives 5 ticks before the read, then at most 5 more,
    // counting the replacing tick.
    state.Request(OpUpdateSettings);
    engine.Tick();
    EXPECT_EQ(view.Last(kPanelResult), "Read the data failure");
    EXPECT_EQ(state.Requested(), OpUpdateSettings);
    int ticks = 1;
    while (port.written.size() == written && ticks < 1000) {
        engine.Tick();
        ++ticks;
    }
    EXPECT_LE(ticks, window - window / 2);
    EXPECT_EQ(port.written.back().at(1), CmdWriteSettings);
}

TEST_F(LinkEngineTest, RequestingTheRunningOperationAgainChangesNothing)
{
    params.SetData = GoodBlock(0x11);
    state.Request(OpUpdateSettings);
    engine.Tick();
    // Repeats of the running write are ignored: only two frames are ever written, the write and
    // then a link query.
    state.Request(OpUpdateSettings);
    engine.Tick();
    state.Request(OpUpdateSettings);
    port.Deliver(Reply(CmdWriteSettings, 0));
    while (link.LinkPhase != 0) engine.Tick();
    EXPECT_EQ(state.Requested(), OpLinkCheck);
    engine.Tick();
    EXPECT_EQ(state.CurMode, OpLinkCheck);
    ASSERT_EQ(port.written.size(), 2u);
    EXPECT_EQ(port.written[1].at(1), CmdLinkQuery);
}

// One case per write: the operation, the expected frame byte 8, the expected ReplyLimit, and the
// refusal and success texts.
struct WriteCase {
    OpCode op;
    uint8_t flag;
    int16_t replyLimit;
    const char* refused;
    const char* success;
};

TEST_F(LinkEngineTest, WritingTheSettingsReportsEachOutcome)
{
    const std::vector<WriteCase> cases = {
        {OpUpdateSettings, 0x00, 100, "Setting the update data failed", "Update the set data successfully"},
        {OpSaveSettings, 0xAA, 200, "Save Settings data failed", "Save Settings data successfully"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.success);
        // Outcome 0 replies with status 0, outcome 1 with status 7, and outcome 2 gets no reply,
        // which shows Communication fails.
        for (int outcome = 0; outcome < 3; ++outcome) {
            common::Bytes block = GoodBlock(0x33);
            block[28] ^= 0xFF;  // a stale CRC is stamped anew before sending
            params.SetData = block;
            AnswerWith([outcome](uint8_t cmd) {
                return outcome == 2 ? common::Bytes{} : Reply(cmd, outcome == 0 ? 0 : 7);
            });
            view = RecordingEngineView();
            state.Request(c.op);
            RunExchange();
            const common::Bytes& frame = port.written.back();
            // The 51 bytes are nine header bytes with the flag at index 8, the 40-byte block from
            // index 9, and two trailing bytes.
            ASSERT_EQ(frame.size(), kSetLen + 11u);
            EXPECT_EQ(frame.at(8), c.flag);
            // The save waits for a reply with a limit of 200, twice the update's 100; both share a
            // send limit of 500.
            EXPECT_EQ(link.ReplyLimit, c.replyLimit);
            EXPECT_EQ(link.SendLimit, 500);
            const common::Bytes stamped = GoodBlock(0x33);
            EXPECT_TRUE(std::equal(frame.begin() + 9, frame.end() - 2, stamped.begin()));
            const QString expected = outcome == 0 ? c.success : outcome == 1 ? c.refused : "Communication fails";
            EXPECT_EQ(view.panels[kPanelResult], QStringList{expected});
            EXPECT_EQ(view.cellForeBlack, outcome == 0 ? 1 : 0);
            EXPECT_EQ(state.Requested(), OpLinkCheck);
            EXPECT_EQ(state.LinkState, 0);
            // Without settling, a failure here could hold the next outcome's request for a quiet
            // line.
            PollUntilTheLineIsSettled();
        }
    }
}

TEST_F(LinkEngineTest, ABlockThatCannotBeStampedIsNotSent)
{
    params.SetData = GoodBlock(0x33);
    // Offset 20 now says 99 instead of 8, so the block cannot be stamped. The save sends nothing,
    // reports the invalid check and returns to polling.
    common::WriteLE<int32_t>(params.SetData, 20, 99);
    state.Request(OpSaveSettings);
    engine.Tick();
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(view.panels[kPanelResult], QStringList{"Set the data validation is invalid"});
    EXPECT_EQ(state.Requested(), OpLinkCheck);
    EXPECT_EQ(state.LinkState, 0);
}

TEST_F(LinkEngineTest, ErasingTheSettingsReportsEachOutcome)
{
    const std::vector<std::pair<common::Bytes, QString>> cases = {
        {Reply(CmdEraseSettings, 0), "Erase the data successfully"},
        {Reply(CmdEraseSettings, 1), "Erase data failed"},
        {{0x01, 0xFE, 0x00, 0x00, 0x00}, "Erase data failed!"},
    };
    for (const auto& [reply, text] : cases) {
        AnswerWith([&reply](uint8_t) { return reply; });
        view = RecordingEngineView();
        state.Request(OpEraseSettings);
        RunExchange();
        EXPECT_EQ(port.written.back(), WithCrc(EraseSettingsBody()));
        EXPECT_EQ(view.panels[kPanelResult], QStringList{text});
        EXPECT_EQ(state.Requested(), OpLinkCheck);
        TickTimes(2);
    }
}

TEST_F(LinkEngineTest, ReadingTheSettingsIgnoresByte2AndChecksTheBlock)
{
    const common::Bytes good = GoodBlock(0x21);
    AnswerWith([&](uint8_t) { return ReadReply({good.begin(), good.begin() + kSetLen}, 0x55); });
    state.Request(OpReadSettings);
    RunExchange();
    EXPECT_EQ(view.Last(kPanelResult), "Successful reading data set");

    common::Bytes bad = good;
    // Flipping one bit of the last block byte is enough to fail the block check.
    bad[kSetLen - 1] ^= 0x01;
    AnswerWith([&](uint8_t) { return ReadReply({bad.begin(), bad.begin() + kSetLen}); });
    state.Request(OpReadSettings);
    TickTimes(2);
    RunExchange();
    EXPECT_EQ(view.Last(kPanelResult), "Read the data validation is invalid");
    // The block that failed its check is not kept: SetData holds what the grid shows.
    EXPECT_TRUE(std::equal(good.begin(), good.begin() + kSetLen, params.SetData.begin()));
    EXPECT_EQ(view.setDataShown, 1);

    // A reply without the whole block is a failed read, and a failed read changes nothing.
    for (const common::Bytes& reply : UnusableReads({good.begin(), good.begin() + kSetLen})) {
        SCOPED_TRACE(reply.size());
        // SetData is filled with 0xEE first, so any byte taken from a rejected reply would show.
        // setDataShown stays at the 1 from the good read.
        params.SetData.assign(kSetLen + 1, 0xEE);
        AnswerWith([&reply](uint8_t) { return reply; });
        state.Request(OpReadSettings);
        TickTimes(2);
        RunExchange();
        EXPECT_EQ(view.Last(kPanelResult), "Read the data failure");
        EXPECT_EQ(params.SetData, common::Bytes(kSetLen + 1, 0xEE));
        EXPECT_EQ(view.setDataShown, 1);
    }
}

TEST_F(LinkEngineTest, DisplayAddressMustLieAbove0x20000000AndFailedReadsRepeat)
{
    common::Bytes address = {0x00, 0x00, 0x00, 0x20};
    bool failReads = false;
    common::Bytes failedRead;
    AnswerWith([&](uint8_t cmd) {
        if (cmd == CmdQueryDisplay) return WithCrc({0x01, 0xFF, address[0], address[1], address[2], address[3]});
        if (failReads) return failedRead;
        return ReadReply({9, 8, 7, 6, 5, 4});
    });
    state.Request(OpReadDisplay);
    RunExchange();
    RunExchange();
    // Each attempt takes two exchanges, query then read. After the refused 0x20000000, the second
    // exchange is another query.
    EXPECT_EQ(port.written.back(), WithCrc(QueryDisplayBody()));  // 0x20000000 refused, asked again
    address = {0x01, 0x00, 0x00, 0x20};
    RunExchange();
    RunExchange();
    // Bytes 01 00 00 20 read little-endian give 0x20000001, and the read asks for kDispLen bytes
    // there.
    EXPECT_EQ(state.DispAddr, 0x20000001);
    EXPECT_EQ(port.written.back(), WithCrc(ReadMemoryBody(0x20000001, kDispLen)));
    EXPECT_EQ(view.Last(kPanelResult), "Successful reading data set");
    EXPECT_EQ((common::Bytes{params.DispData.begin(), params.DispData.begin() + kDispLen}),
              (common::Bytes{9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(view.dispDataShown, 1);

    failReads = true;
    // After a failed display read, the next exchange reads the same address again with no new
    // query. The operation stays ReadDisplay and DispData keeps the last good bytes.
    for (const common::Bytes& reply : UnusableReads({1, 2, 3, 4, 5, 6})) {
        SCOPED_TRACE(reply.size());
        failedRead = reply;
        view.panels[kPanelResult].clear();
        RunExchange();
        EXPECT_EQ(view.Last(kPanelResult), "Read the data failure");
        EXPECT_EQ(port.written.back(), WithCrc(ReadMemoryBody(0x20000001, kDispLen)));
    }
    EXPECT_EQ((common::Bytes{params.DispData.begin(), params.DispData.begin() + kDispLen}),
              (common::Bytes{9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(state.Requested(), OpReadDisplay);
    EXPECT_EQ(view.dispDataShown, 1);
}

TEST_F(LinkEngineTest, ImageInfoIsShownOnceWithTheOperationEndedBeforeTheWindowOpens)
{
    image::ImageInfoRecord record;
    record.DeviceID = 1234;
    record.OrderID = common::FixedText(QStringLiteral("订单-42"), 30);
    record.DateUpdated = "261209";
    AnswerWith([&](uint8_t) { return ReadReply(record.ToBytes()); });
    // This runs while the version window is shown. By then the operation has ended and polling is
    // requested, so the tick sends nothing.
    view.whileVersionWindowOpen = [&] {
        EXPECT_EQ(state.LinkState, 0);
        EXPECT_EQ(state.Requested(), OpLinkCheck);
        const size_t sent = port.written.size();
        engine.Tick();  // a tick from the window's event loop
        EXPECT_EQ(port.written.size(), sent);
    };
    state.Request(OpReadImageInfo);
    RunExchange();
    EXPECT_EQ(port.written.back(), WithCrc(ReadMemoryBody(kImageInfoAddr, 50)));
    EXPECT_EQ(view.versionWindows, 1);
    EXPECT_EQ(view.versionInfo.DeviceID, 1234);
    EXPECT_EQ(view.versionInfo.OrderID, record.OrderID);
    // The order number reaches notesTxt5, and the later ticks open no second window.
    EXPECT_EQ(view.notesTxt5, QStringLiteral("订单-42"));
    EXPECT_EQ(state.ImageInfo.DateUpdated, QByteArray("261209"));
    TickTimes(2);
    EXPECT_EQ(view.versionWindows, 1);
    EXPECT_EQ(state.CurMode, OpLinkCheck);
}

// A blank board, or one burnt without an order number, holds none to hand on.
TEST_F(LinkEngineTest, ARecordWithoutAnOrderNumberLeavesTheOrderNumberBoxAsItIs)
{
    image::ImageInfoRecord burntEmpty;
    burntEmpty.OrderID = QByteArray(30, ' ');
    // An all-0xFF record and one whose 30-byte order number is spaces both still open the version
    // window, two in all. Neither replaces SO-1.
    for (const common::Bytes& record : {common::Bytes(50, 0xFF), burntEmpty.ToBytes()}) {
        view.notesTxt5 = "SO-1";
        AnswerWith([&record](uint8_t) { return ReadReply(record); });
        state.Request(OpReadImageInfo);
        RunExchange();
        EXPECT_EQ(view.notesTxt5, "SO-1");
    }
    EXPECT_EQ(view.versionWindows, 2);
}

TEST_F(LinkEngineTest, AnImageInfoReadWithoutTheWholeRecordEndsWithoutAWord)
{
    view.notesTxt5 = "kept";
    image::ImageInfoRecord record;
    record.DeviceID = 1234;
    for (const common::Bytes& reply : UnusableReads(record.ToBytes())) {
        SCOPED_TRACE(reply.size());
        // For each unusable reply nothing shows. There is no window and no result text, DeviceID
        // keeps its preset 77, notesTxt5 is kept, and polling is requested again.
        state.ImageInfo.DeviceID = 77;
        AnswerWith([&reply](uint8_t) { return reply; });
        state.Request(OpReadImageInfo);
        RunExchange();
        EXPECT_EQ(view.versionWindows, 0);
        EXPECT_TRUE(view.panels[kPanelResult].isEmpty());
        EXPECT_EQ(state.ImageInfo.DeviceID, 77);
        EXPECT_EQ(view.notesTxt5, "kept");
        EXPECT_EQ(state.Requested(), OpLinkCheck);
        EXPECT_EQ(state.LinkState, 0);
        TickTimes(2);
    }
}

// Counts Step calls; Enter and PortClosed do nothing.
struct CountingProgram : ProgramOperation {
    int steps = 0;
    void Enter() override {}
    void Step() override { ++steps; }
    void PortClosed() override {}
};

TEST_F(LinkEngineTest, OperationOneRunsTheProgrammingStepWhenThereIsOne)
{
    // With no program operation set, OpProgram still becomes current but sends nothing. Once one
    // is set, each tick calls Step once, three for three.
    state.Request(OpProgram);
    TickTimes(3);
    EXPECT_EQ(state.CurMode, OpProgram);
    EXPECT_TRUE(port.written.empty());
    CountingProgram program;
    engine.SetProgramOperation(&program);
    TickTimes(3);
    EXPECT_EQ(program.steps, 3);
}

}  // namespace

// A whole reply ends its exchange on the tick after the request went out, and the
// operation acts on it on that same tick: each operation ends, and polling and the display
// read send their next request a tick later, one step a tick.
TEST_F(LinkEngineTest, EachOperationActsOnAWholeReplyOnTheTickAfterItsRequest)
{
    const common::Bytes block = GoodBlock(0x33);
    const common::Bytes info(image::kImageInfoSize, 0x20);
    // Link queries report ModeRun, other status commands 0, and the display query 0x20000400.
    // Reads are answered by the length at offset 6 of the sent frame: the image-info size gets
    // spaces, kSetLen the good block, and any other length 0x44 bytes.
    AnswerWith([&](uint8_t cmd) {
        const common::Bytes& asked = port.written.back();
        if (cmd == CmdQueryDisplay) return WithCrc({0x01, 0xFF, 0x00, 0x04, 0x00, 0x20});
        if (cmd != CmdReadMemory) return Reply(cmd, cmd == CmdLinkQuery ? ModeRun : 0);
        const uint16_t count = common::ReadLE<uint16_t>(asked, 6).value_or(0);
        if (count == image::kImageInfoSize) return ReadReply(info);
        if (count == kSetLen) return ReadReply({block.begin(), block.begin() + kSetLen});
        return ReadReply(common::Bytes(count, 0x44));
    });
    params.SetData = block;
    for (const OpCode op : {OpEraseSettings, OpReadSettings, OpUpdateSettings, OpSaveSettings, OpReadImageInfo}) {
        SCOPED_TRACE(static_cast<int>(op));
        const size_t written = port.written.size();
        state.Request(op);
        // The first tick sends the request; the second takes the reply and ends the operation
        // without another frame.
        engine.Tick();
        ASSERT_EQ(port.written.size(), written + 1);
        engine.Tick();
        EXPECT_EQ(state.Requested(), OpLinkCheck);
        EXPECT_EQ(port.written.size(), written + 1);
    }
    EXPECT_EQ(view.versionWindows, 1);

    view.panels.clear();
    const size_t polled = port.written.size();
    TickTimes(20);
    // Polling sends on one tick and takes the reply on the next, so 20 ticks give 10 queries and
    // 10 link texts.
    EXPECT_EQ(port.written.size(), polled + 10);
    EXPECT_EQ(view.panels[kPanelLink].size(), 10);

    state.Request(OpReadDisplay);
    const size_t displayed = port.written.size();
    TickTimes(20);  // FF, then F4 on every other tick
    // 20 ticks give one display query and nine reads, each shown, so 10 frames and dispDataShown
    // 9.
    EXPECT_EQ(port.written.size(), displayed + 10);
    EXPECT_EQ(view.dispDataShown, 9);
}
