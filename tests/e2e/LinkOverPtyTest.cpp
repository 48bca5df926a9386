/*
 * Drives the link engine against devsim over a real serial port and checks what reaches the view,
 * the engine state and devsim's flash dump. Each test starts devsim with options, opens the port,
 * then ticks until a condition holds; one-shot operations run through RunOperation, which waits
 * for the request to fall back to the link check. The tests cover polling, a settings save,
 * update, read and erase round trip, display reads, a pulled board, a full-length frame and
 * injected controller faults with their result texts.
 */
#include "DevsimFixture.h"

#include "link/exchange/Commands.h"
#include "params/SettingsBlock.h"


#include <csignal>
#include <gtest/gtest.h>

using namespace devlink;

namespace {

constexpr int16_t kSetLen = 64;
constexpr int16_t kDispLen = 8;

class LinkOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ProtoInfo entry 0 describes the settings block and entry 1 the display block; each data
        // vector is sized one byte beyond its DataLen.
        f.params.ProtoInfo[0].DataLen = kSetLen;
        f.params.ProtoInfo[1].DataLen = kDispLen;
        f.params.SetData.assign(kSetLen + 1, 0);
        f.params.DispData.assign(kDispLen + 1, 0);
    }

    void StartAndOpen(const QStringList& options = {})
    {
        ASSERT_TRUE(f.Start(options)) << f.FailureReason().toStdString();
        ASSERT_NO_THROW(f.OpenPort());
    }

    // Runs a one-shot operation to its end; its result text.
    QString RunOperation(OpCode op)
    {
        // The recorded panels are cleared first so the result text read at the end comes from this
        // operation.
        f.view.panels.clear();
        f.state.Request(op);
        // Ends once the mode is the requested one and the request has fallen back to OpLinkCheck,
        // within TickUntil's default 400 ticks.
        const bool ended = f.TickUntil([&] { return f.state.CurMode == op && f.state.Requested() == OpLinkCheck; });
        EXPECT_TRUE(ended) << "operation " << int(op) << " did not end";
        return f.view.Last(kPanelResult);
    }

    common::Bytes GoodBlock(uint8_t seed) const
    {
        // Bytes 32 to 64 are seed plus index, truncated to 8 bits, so seed 0x10 gives 0x30 at byte
        // 32; the int32 at offset 20 is 64 - 32 = 32, then the block's CRC is stamped.
        common::Bytes block(kSetLen + 1, 0);
        for (size_t i = 32; i < block.size(); ++i) block[i] = static_cast<uint8_t>(seed + i);
        common::WriteLE<int32_t>(block, 20, kSetLen - 32);
        params::StampBlockCrc(block, f.params.ProtoInfo[0]);
        return block;
    }

    e2e::DevsimFixture f;
};

TEST_F(LinkOverPty, PollingShowsTheRunMode)
{
    StartAndOpen();
    EXPECT_TRUE(f.TickUntil([&] { return f.view.Last(kPanelLink) == "Link normal-run mode"; }));
    EXPECT_EQ(f.view.command3, true);
    EXPECT_EQ(f.state.FailCount, 1);
}

TEST_F(LinkOverPty, SettingsWrittenAndSavedReadBackAndReachTheFlash)
{
    StartAndOpen();
    ASSERT_TRUE(f.TickUntil([&] { return f.view.Last(kPanelLink) == "Link normal-run mode"; }));
    // Flash is blank at start, so the first read fails validation.
    EXPECT_EQ(RunOperation(OpReadSettings), "Read the data validation is invalid");  // blank flash

    const common::Bytes saved = GoodBlock(0x10);
    f.params.SetData = saved;
    EXPECT_EQ(RunOperation(OpSaveSettings), "Save Settings data successfully");
    // A different seed makes the updated block tell apart from the saved one: the later read must
    // still return the seed 0x10 block.
    f.params.SetData = GoodBlock(0x40);
    EXPECT_EQ(RunOperation(OpUpdateSettings), "Update the set data successfully");
    EXPECT_EQ(f.view.cellForeBlack, 2);

    // Zeroing SetData means only a successful read can fill it with the saved bytes.
    f.params.SetData.assign(kSetLen + 1, 0);
    EXPECT_EQ(RunOperation(OpReadSettings), "Successful reading data set");
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + kSetLen, f.params.SetData.begin()));
    EXPECT_EQ(f.view.setDataShown, 1);

    EXPECT_EQ(RunOperation(OpEraseSettings), "Erase the data successfully");
    EXPECT_EQ(RunOperation(OpReadSettings), "Read the data validation is invalid");

    f.params.SetData = saved;
    EXPECT_EQ(RunOperation(OpSaveSettings), "Save Settings data successfully");
    // Stopping makes devsim write its dump; the saved block must sit at offset 0x2800 of the
    // 0x10000-byte dump, address 0x08002800 by Flash's mapping.
    f.Stop();
    const QByteArray flash = f.temp.read(f.FlashDumpPath());
    ASSERT_EQ(flash.size(), 0x10000);
    EXPECT_EQ(flash.mid(0x2800, kSetLen), QByteArray(reinterpret_cast<const char*>(saved.data()), kSetLen));
}

TEST_F(LinkOverPty, DisplayDataKeepsComingFromTheLearntAddress)
{
    StartAndOpen();
    f.state.Request(OpReadDisplay);
    ASSERT_TRUE(f.TickUntil([&] { return f.view.dispDataShown >= 1; }));
    // The first two display bytes are read as a little-endian counter; a larger value two reads
    // later shows the reads keep reaching the board.
    const uint16_t first = common::ReadLE<uint16_t>(f.params.DispData, 0).value();
    ASSERT_TRUE(f.TickUntil([&] { return f.view.dispDataShown >= 3; }));
    EXPECT_EQ(f.state.DispAddr, 0x20000400);
    EXPECT_GT(common::ReadLE<uint16_t>(f.params.DispData, 0).value(), first);
    EXPECT_EQ(f.view.Last(kPanelResult), "Successful reading data set");
    EXPECT_EQ(f.state.Requested(), OpReadDisplay);
}

TEST_F(LinkOverPty, TheDisplayBlockStartsFromTheGivenBytes)
{
    const QByteArray display("\x01\x02\x03\x04\x11\x22\x33\x44", kDispLen);
    StartAndOpen({"--display", f.temp.write("display.bin", display)});
    f.state.Request(OpReadDisplay);
    ASSERT_TRUE(f.TickUntil([&] { return f.view.dispDataShown >= 1; }));
    // The running board counts in the first four bytes; the rest is as given.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(f.params.DispData.data()) + 4, 4), display.mid(4));
}

TEST_F(LinkOverPty, APulledBoardGivesLinkFailure)
{
    StartAndOpen();
    ASSERT_TRUE(f.TickUntil([&] { return f.view.Last(kPanelLink) == "Link normal-run mode"; }));
    // SIGUSR1 makes devsim print "pulled"; up to 1000 ticks are allowed for the link failure, and
    // the port must still be open.
    ASSERT_TRUE(f.Signal(SIGUSR1, "pulled"));  // the line stays, nobody answers on it
    EXPECT_TRUE(f.TickUntil([&] { return f.view.Last(kPanelLink) == "Link failure！"; }, 1000));
    EXPECT_TRUE(f.port.PortOpen());
}

TEST_F(LinkOverPty, TheLongestRequestGoesOutWholeWithOneSendDone)
{
    StartAndOpen();
    ASSERT_TRUE(f.TickUntil([&] { return f.view.Last(kPanelLink) == "Link normal-run mode"; }));
    f.state.Request(OpProgram);  // no programming step: the engine stays quiet
    ASSERT_TRUE(f.TickUntil([&] { return f.state.CurMode == OpProgram; }));
    // Reset after the mode is reached so only the hand-sent frame's send-done is counted.
    f.sendDoneEvents = 0;

    f.link.SendFrame(WriteChunkBody(0, common::Bytes(512, 0x5A)), kWriteChunkLimits);
    // A 512-byte chunk gives a 521-byte frame, 9 bytes around the data.
    ASSERT_EQ(f.link.TxBuf.size(), 521u);
    // Phase 0 marks the end of the exchange; byte 1 of the reply must name the write-chunk
    // command.
    ASSERT_TRUE(f.TickUntil([&] { return f.link.LinkPhase == 0; }));
    EXPECT_EQ(f.sendDoneEvents, 1);
    EXPECT_EQ(f.link.LinkError, LinkOk);  // the controller took the whole frame
    EXPECT_EQ(f.link.RxBuf.at(1), CmdWriteChunk);
}

struct InjectionCase {
    const char* name;
    QStringList options;
    const char* text;
};

TEST_F(LinkOverPty, ControllerFailuresReachTheOperationsText)
{
    // A refusal gives the text without "!", while a bad CRC, a split reply and silence give "Erase
    // data failed!".
    const std::vector<InjectionCase> cases = {
        {"refused", {"--refuse", "FE"}, "Erase data failed"},
        {"refused among others", {"--refuse", "FE", "--refuse", "F0"}, "Erase data failed"},
        {"bad crc", {"--bad-crc"}, "Erase data failed!"},
        {"split reply", {"--split-reply", "--split-pause-ms", "1000"}, "Erase data failed!"},
        {"silent", {"--silent-after", "0"}, "Erase data failed!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own fixture, devsim and temporary folder, all gone at the end of the
        // iteration, so no fault carries over to the next case.
        e2e::DevsimFixture fixture;
        ASSERT_TRUE(fixture.Start(c.options)) << fixture.FailureReason().toStdString();
        ASSERT_NO_THROW(fixture.OpenPort());
        fixture.state.Request(OpEraseSettings);
        ASSERT_TRUE(fixture.TickUntil(
            [&] { return fixture.state.CurMode == OpEraseSettings && fixture.state.Requested() == OpLinkCheck; }));
        EXPECT_EQ(fixture.view.Last(kPanelResult), c.text);
    }
}

}  // namespace
