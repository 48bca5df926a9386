/*
 * Runs the chip programmer against a test rig that plays the serial port, the view and the shared
 * state, and checks the frames it sends byte for byte. The helpers rebuild the expected frames: a
 * leading 0x01, the command byte, a status or flag byte and little-endian fields, with WithCrc
 * adding the check bytes. A test arms a run for an image of a given length, ticks the rig until a
 * condition holds, and then compares the frames, log, progress bar and chip-loop counters. The
 * rig's answer and lost hooks inject silent, refused, malformed or lost exchanges to drive the
 * retry paths.
 */
#include "link/programming/ProgrammingTestRig.h"

#include <gtest/gtest.h>

namespace {

using common::Bytes;
using devlink::CmdClosePage;
using devlink::CmdEnterDownload;
using devlink::CmdErasePage;
using devlink::CmdHandshake;
using devlink::CmdLinkQuery;
using devlink::CmdWriteChunk;
using testlink::ProgrammingRig;
using testlink::WithCrc;

// Low byte first, so 0x08002400 becomes 00 24 00 08.
Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Erase request: command 0x05, status 0x00, the page's flash address, then its page number. The
// tests expect the address to be 0x08002000 + (page − 8) × 1024, so page 9 is 0x08002400.
Bytes EraseFrame(uint32_t addr, uint8_t page) { return WithCrc(Join({{0x01, 0x05, 0x00}, Le32(addr), {page}})); }

// Close request: command 0x09, then a flag byte that is 0xA7 on the run's last close and 0x00
// before it. Next come the image offset where the page ends and a page byte at index 7.
Bytes CloseFrame(uint8_t flag, uint32_t offset, uint8_t page)
{
    return WithCrc(Join({{0x01, 0x09, flag}, Le32(offset), {page}}));
}

// Write request: command 0x07 and status 0x00. Then come the chunk's position inside its page and
// its length as two little-endian bytes each, followed by the image bytes. The 7 header bytes plus
// WithCrc's bytes make the 9 that the tests subtract to get a payload size.
Bytes WriteFrame(const ProgrammingRig& rig, uint16_t pagePos, int imageStart, uint16_t length)
{
    Bytes body{0x01, 0x07, 0x00, uint8_t(pagePos), uint8_t(pagePos >> 8), uint8_t(length), uint8_t(length >> 8)};
    body.insert(body.end(), rig.image.ImageData.begin() + imageStart,
                rig.image.ImageData.begin() + imageStart + length);
    return WithCrc(body);
}

// Read request: command 0xF4 with no status byte, so the address starts at index 2 and the length
// at index 6.
Bytes ReadFrame(uint32_t addr, uint16_t length)
{
    return WithCrc(Join({{0x01, 0xF4}, Le32(addr), {uint8_t(length), uint8_t(length >> 8)}}));
}

// The top byte is widened to uint32_t before the 24-bit shift, so a byte of 0x80 or more cannot
// reach the sign bit of int.
uint32_t FieldLE32(const Bytes& frame, size_t at)
{
    return frame[at] | frame[at + 1] << 8 | frame[at + 2] << 16 | uint32_t(frame[at + 3]) << 24;
}

// The frames of one run, up to the first link poll that follows it.
std::vector<Bytes> RunFrames(const ProgrammingRig& rig)
{
    std::vector<Bytes> frames;
    for (const auto& f : rig.port.written) {
        // Link-query frames are dropped wherever they fall, before the run or after it, and every
        // other frame keeps its order.
        if (f[1] == CmdLinkQuery) continue;
        frames.push_back(f);
    }
    return frames;
}

TEST(ChipProgrammer, WholeSingleChipRunOfAThreePageImage)
{
    ProgrammingRig rig;
    // 2600 bytes fill pages 8 to 10: two 512-byte chunks for each full page and a last chunk of
    // 2600 − 2560 = 40 bytes.
    rig.Arm(2600);

    ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); }));
    rig.Ticks(20);  // link polling takes over; nothing of the run follows

    // Each page is erased, written at page positions 0 and 512, and closed. Every close names the
    // page after the one it finishes, and only the last carries 0xA7 with the full image length.
    const std::vector<Bytes> expected = {
        WithCrc({0x01, 0xF1, 0xA7}),
        WithCrc({0x01, 0x03, 0x00}),
        EraseFrame(0x08002000, 8),
        WriteFrame(rig, 0, 0, 512),
        WriteFrame(rig, 512, 512, 512),
        CloseFrame(0x00, 1024, 9),
        EraseFrame(0x08002400, 9),
        WriteFrame(rig, 0, 1024, 512),
        WriteFrame(rig, 512, 1536, 512),
        CloseFrame(0x00, 2048, 10),
        EraseFrame(0x08002800, 10),
        WriteFrame(rig, 0, 2048, 512),
        WriteFrame(rig, 512, 2560, 40),
        CloseFrame(0xA7, 2600, 11),
    };
    EXPECT_EQ(RunFrames(rig), expected);
    EXPECT_EQ(rig.port.written.back()[1], CmdLinkQuery);

    EXPECT_EQ(rig.view.log, (QStringList{" Downloading the：1 (chip)",
                                         " Has been successfully burning：1 (chip) /images/app.BIN"}));
    EXPECT_EQ(rig.view.command4Caption, "Program");
    EXPECT_EQ(rig.view.command4Focus, 1);
    EXPECT_EQ(rig.state.Requested(), devlink::OpLinkCheck);
    EXPECT_EQ(rig.programmer.chipLoop.ChipCount, 1);
    EXPECT_EQ(rig.programmer.chipLoop.ChipStarted, 1);
    EXPECT_TRUE(rig.view.linkPanel.contains("Link normal-download mode"));
    std::vector<double> bar;
    // There is one width per finished chunk out of a full 8480. After the first chunk it is 8480 ×
    // 512 / 2600 ≈ 1669.9, and at 2600 it reaches the whole 8480.
    for (int finished : {512, 1024, 1536, 2048, 2560, 2600}) bar.push_back((8500 - 20) * (finished / 2600.0));
    EXPECT_EQ(rig.view.barWidths, bar);
    EXPECT_EQ(rig.view.infLab, "/images/app.BIN");
}

struct PageCase {
    int imageLen;
    int blockSize;
    std::vector<uint8_t> closePages;
};

TEST(ChipProgrammer, PagesCloseWithTheEndOffsetRoundedHalvesToEven)
{
    // The close page is 8 plus the end offset over 1024, rounded half to even. 4600 gives 4.49 → 4
    // → page 12, and 5000 gives 4.88 → 13. 4608 gives exactly 4.5 → 4 → 12, 5632 gives 5.5 → 6 →
    // 14, and 300 gives 0.29 → 0 → page 8.
    const PageCase cases[] = {
        {2048, 512, {9, 10}},
        {4600, 512, {9, 10, 11, 12, 12}},
        {5000, 512, {9, 10, 11, 12, 13}},
        {4608, 512, {9, 10, 11, 12, 12}},
        {5632, 512, {9, 10, 11, 12, 13, 14}},
        {1024, 16, {9}},
        {300, 512, {8}},
        {1000, 1024, {9}},
    };
    for (const PageCase& c : cases) {
        ProgrammingRig rig;
        rig.view.frameLength = QString::number(c.blockSize);
        rig.Arm(c.imageLen);
        ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); })) << c.imageLen;

        std::vector<uint8_t> pages;
        for (const auto& f : rig.Sent(CmdClosePage)) pages.push_back(f[7]);
        EXPECT_EQ(pages, c.closePages) << c.imageLen;
        const Bytes last = rig.Sent(CmdClosePage).back();
        EXPECT_EQ(last[2], 0xA7) << c.imageLen;
        EXPECT_EQ(FieldLE32(last, 3), uint32_t(c.imageLen));
        int written = 0;
        for (const auto& f : rig.Sent(CmdWriteChunk)) {
            // No chunk exceeds the frame length, and with nothing going wrong the payloads add up
            // to the image length exactly.
            EXPECT_LE(f.size() - 9, size_t(c.blockSize));
            written += int(f.size()) - 9;
        }
        EXPECT_EQ(written, c.imageLen) << "every byte sent once";
    }
}

TEST(ChipProgrammer, ImagesBeyond32767BytesReachTheLastPageTheByteCanName)
{
    ProgrammingRig rig;
    rig.view.frameLength = "1024";
    // The image is (255 − 8) × 1024 + 511 = 253439 bytes. With 1024-byte frames each page is one
    // chunk and pages 8 to 255 are erased. The last close at 247 × 1024 + 511 rounds 247.499 down
    // to 247, landing on page 255.
    rig.Arm((255 - 8) * 1024 + 511);

    ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); }, 1000000));

    const auto erases = rig.Sent(CmdErasePage);
    ASSERT_EQ(erases.size(), 248u);
    EXPECT_EQ(erases.back(), EraseFrame(0x08002000 + 247 * 1024, 255));
    EXPECT_EQ(rig.Sent(CmdClosePage).back(), CloseFrame(0xA7, 247 * 1024 + 511, 255));
    EXPECT_EQ(rig.Sent(CmdWriteChunk).back(), WriteFrame(rig, 0, 247 * 1024, 511));
}

TEST(ChipProgrammer, KeepInFSkipsTheTwoSettingPages)
{
    ProgrammingRig rig;
    rig.view.keepInF = true;
    rig.Arm(6000);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); }));

    std::vector<uint8_t> erasedPages;
    for (const auto& f : rig.Sent(CmdErasePage)) {
        erasedPages.push_back(f[7]);
        // Each erase address matches its page: page 12 is 0x08002000 + 4 × 1024 = 0x08003000.
        EXPECT_EQ(FieldLE32(f, 3), 0x08002000u + (f[7] - 8) * 1024);
    }
    // Pages 10 and 11, image offsets 2048 to 4095, are neither erased nor written, which is why
    // the payloads come to 6000 − 2048.
    EXPECT_EQ(erasedPages, (std::vector<uint8_t>{8, 9, 12, 13}));
    int written = 0;
    for (const auto& f : rig.Sent(CmdWriteChunk)) written += int(f.size()) - 9;
    EXPECT_EQ(written, 6000 - 2048);
    const auto& bar = rig.view.barWidths;
    // The width right after offset 2048 counts the skipped bytes as done and jumps to the end of
    // the first chunk at 4096.
    const auto at2048 = std::find(bar.begin(), bar.end(), 8480 * (2048 / 6000.0));
    ASSERT_NE(at2048, bar.end());
    EXPECT_EQ(*(at2048 + 1), 8480 * ((4096 + 512) / 6000.0)) << "the bar jumps over the kept pages";
}

TEST(ChipProgrammer, KeepInFWithAnImageEndingInTheKeptAreaEndsAtTheImageEnd)
{
    // Every length from 2048 to 4096 ends at or inside the kept pages. So only pages 8 and 9 are
    // erased, and the last close says 2048 on page 10.
    for (int length : {2048, 2049, 3000, 4095, 4096}) {
        ProgrammingRig rig;
        rig.view.keepInF = true;
        rig.Arm(length);
        ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); })) << length;

        EXPECT_EQ(rig.Sent(CmdErasePage).size(), 2u) << length;
        const auto closes = rig.Sent(CmdClosePage);
        ASSERT_EQ(closes.size(), 2u) << length;
        EXPECT_EQ(closes.back(), CloseFrame(0xA7, 2048, 10)) << length;
        for (const auto& f : rig.Sent(CmdWriteChunk)) EXPECT_EQ(f.size(), 512u + 9) << length;
        EXPECT_EQ(rig.view.log.last(), " Has been successfully burning：1 (chip) /images/app.BIN");
        EXPECT_EQ(rig.view.barWidths.back(), 8480) << length << ": the skipped pages count as finished";
    }
}

// "KeepInF" is read once at each close, for the close's last-page flag and the erase
// after it: ticked while the close before offset 2048 is in flight, it changes nothing
// until the next close, and the run ends only after a close with the flag.
TEST(ChipProgrammer, KeepInFTickedDuringTheCloseBeforeTheKeptAreaTakesEffectAtTheNextClose)
{
    ProgrammingRig rig;
    rig.port.answer = [&](const Bytes& frame) -> std::optional<Bytes> {
        // Bytes 3 and 4 are the low half of the close offset: 00 08 is 0x0800, the close at 2048.
        // So the flag turns on while that close waits for its reply.
        if (frame[1] == CmdClosePage && frame[3] == 0x00 && frame[4] == 0x08) rig.view.keepInF = true;
        return rig.port.DefaultReply(frame);
    };
    rig.Arm(3000);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); }));
    // Page 10 is still erased and written, and the last close falls on page 11, since 3000 / 1024
    // ≈ 2.93 rounds to 3.
    EXPECT_EQ(rig.Sent(CmdErasePage).size(), 3u);
    EXPECT_EQ(rig.Sent(CmdClosePage).back(), CloseFrame(0xA7, 3000, 11));
    EXPECT_EQ(rig.port.Flash(0x08002000, 3000), Bytes(rig.image.ImageData.begin(), rig.image.ImageData.end() - 1));
    EXPECT_EQ(rig.programmer.chipLoop.ChipCount, 1);
}

TEST(ChipProgrammer, AutoLoadWaitsForAnotherChipThenForFiveSilentHandshakes)
{
    ProgrammingRig rig;
    rig.view.autoLoad = true;
    rig.Arm(1024);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.programmer.chipLoop.ChipCount == 1; }));
    // With the chip's ID unchanged, the loop keeps handshaking without entering download again,
    // while the run stays armed.
    rig.Ticks(200);  // the same chip stays on the line
    EXPECT_EQ(rig.Sent(CmdEnterDownload).size(), 1u);
    EXPECT_EQ(rig.view.log.mid(1), (QStringList{" Has been successfully burning：1 (chip) /images/app.BIN",
                                                " Connecting the next chip..."}));
    EXPECT_EQ(rig.state.ProgRun, 1);
    EXPECT_EQ(rig.view.command4Caption, "Stop");

    // A different ID makes ChipIdChanged true and starts the second chip.
    rig.port.chip = testlink::ChipId{9, 9, 9};
    ASSERT_TRUE(rig.RunUntil([&] { return rig.programmer.chipLoop.ChipCount == 2; }));
    EXPECT_TRUE(rig.view.log.contains(" Downloading the：2 (chip)"));

    // Taken away: right after a chip is done FailCount is 1, so four time-outs clear it.
    rig.port.chip.reset();
    const size_t handshakesBefore = rig.Sent(CmdHandshake).size();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.programmer.chipLoop.ChipStarted == 0; }));
    EXPECT_EQ(rig.Sent(CmdHandshake).size() - handshakesBefore, 4u);
    // LastChipID is cleared, so the same chip put back below differs from it and is programmed
    // again as the third.
    EXPECT_EQ(rig.programmer.chipLoop.LastChipID, testlink::ChipId{});
    EXPECT_FALSE(rig.view.persLabVisible);

    rig.port.chip = testlink::ChipId{9, 9, 9};  // the same chip put back
    ASSERT_TRUE(rig.RunUntil([&] { return rig.programmer.chipLoop.ChipCount == 3; }));
    EXPECT_TRUE(rig.view.log.contains(" Downloading the：3 (chip)"));
}

TEST(ChipProgrammer, FiveHandshakeTimeoutsInARowClearTheChip)
{
    ProgrammingRig rig;
    rig.port.chip.reset();
    rig.Arm(1024);
    // ChipStarted is set by hand so the loop has a chip to clear; with no chip on the line, five
    // handshakes time out in a row.
    rig.programmer.chipLoop.ChipStarted = 1;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.programmer.chipLoop.ChipStarted == 0; }));
    EXPECT_EQ(rig.Sent(CmdHandshake).size(), 5u);
    EXPECT_EQ(rig.state.FailCount, 0);

    // Other link errors (here a bad CRC) reset the count without clearing anything.
    ProgrammingRig noisy;
    int replies = 0;
    noisy.port.answer = [&](const Bytes& frame) -> std::optional<Bytes> {
        // Every third frame gets a four-byte reply without valid check bytes and the other two get
        // none. So at most two time-outs run together, and five in a row is never reached.
        if (++replies % 3 == 0) return Bytes{0x01, frame[1], 0x00, 0x00};
        return std::nullopt;
    };
    noisy.Arm(1024);
    noisy.programmer.chipLoop.ChipStarted = 1;
    noisy.Ticks(2000);
    EXPECT_EQ(noisy.programmer.chipLoop.ChipStarted, 1);
    EXPECT_EQ(noisy.Sent(CmdEnterDownload).size(), 0u);
}

TEST(ChipProgrammer, HandshakeRepliesThatCarryNoUsableId)
{
    // An all-zero ID equals the cleared LastChipID: the query repeats without programming.
    ProgrammingRig zero;
    zero.port.chip = testlink::ChipId{};
    zero.Arm(1024);
    zero.Ticks(300);
    EXPECT_EQ(zero.Sent(CmdEnterDownload).size(), 0u);
    EXPECT_GT(zero.Sent(CmdHandshake).size(), 20u);

    // A non-zero status in a reply of any length but 17 is not taken as an ID, nor as a
    // reply without one.
    for (const size_t length : {5, 15, 18}) {
        SCOPED_TRACE(length);
        ProgrammingRig wrongLength;
        wrongLength.port.answer = [&](const Bytes& frame) -> std::optional<Bytes> {
            const std::optional<Bytes> reply = wrongLength.port.DefaultReply(frame);
            // Only the handshake reply is resized; other commands keep the default reply.
            if (frame[1] == CmdHandshake) return testlink::Resized(*reply, length);
            return reply;
        };
        wrongLength.view.autoLoad = true;
        wrongLength.Arm(1024);
        wrongLength.Ticks(600);
        EXPECT_EQ(wrongLength.Sent(CmdEnterDownload).size(), 0u);
        EXPECT_EQ(wrongLength.programmer.chipLoop.ChipID, testlink::ChipId{});
        EXPECT_EQ(wrongLength.programmer.chipLoop.NoIdCount, 0);
    }
}

TEST(ChipProgrammer, ASixthReplyWithoutIdStartsADownloadOnlyOnce)
{
    ProgrammingRig rig;
    rig.view.autoLoad = true;
    rig.port.answer = [&](const Bytes& frame) -> std::optional<Bytes> {
        if (frame[1] == CmdHandshake) return WithCrc({0x01, CmdHandshake, 0x00});
        return rig.port.DefaultReply(frame);
    };
    rig.Arm(1024);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.Sent(CmdEnterDownload).empty(); }));
    // The download begins on the sixth reply without an ID, so six handshakes precede the first
    // enter-download.
    EXPECT_EQ(rig.Sent(CmdHandshake).size(), 6u);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.programmer.chipLoop.ChipCount == 1; }));
    rig.Ticks(500);
    EXPECT_EQ(rig.Sent(CmdEnterDownload).size(), 1u) << "ChipStarted keeps it from a second download";
}

TEST(ChipProgrammer, FailedWritesRepeatTheChunkAndRefusedWritesRestartThePage)
{
    ProgrammingRig rig;
    int writes = 0;
    rig.port.answer = [&](const Bytes& frame) -> std::optional<Bytes> {
        if (frame[1] == CmdWriteChunk) {
            ++writes;
            // The second write, the chunk at 512, gets no reply and is sent again unchanged; the
            // third write, that resend, is refused with status 0x01.
            if (writes == 2) return std::nullopt;                          // no reply
            if (writes == 3) return WithCrc({0x01, CmdWriteChunk, 0x01});  // refused
        }
        return rig.port.DefaultReply(frame);
    };
    rig.Arm(1024);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); }));

    const auto frames = RunFrames(rig);
    const std::vector<Bytes> expected = {
        WithCrc({0x01, 0xF1, 0xA7}),  WithCrc({0x01, 0x03, 0x00}),   EraseFrame(0x08002000, 8),
        WriteFrame(rig, 0, 0, 512),   WriteFrame(rig, 512, 512, 512), WriteFrame(rig, 512, 512, 512),
        // Refused: the page is written again from its erase; this writing goes well and,
        // the page being suspect, is read back after its close.
        EraseFrame(0x08002000, 8),    WriteFrame(rig, 0, 0, 512),
        WriteFrame(rig, 512, 512, 512), CloseFrame(0xA7, 1024, 9),
        ReadFrame(0x08002000, 512),   ReadFrame(0x08002200, 512),
    };
    EXPECT_EQ(frames, expected);
}

// Faults that no reply reveals: a write carried out whose reply was lost, and a lost write
// whose resend is lost on the line too but answered (as a late reply to the first would
// be). Each such page is read back once its close is answered; a difference writes it
// again from its erase, and that writing is read back too. A read-back without reply is
// sent again. A close without reply cannot tell whether the board carried it out: the
// page is written again, and read back after that writing's close.
TEST(ChipProgrammer, APageWithAFailedExchangeIsCheckedAfterItsClose)
{
    struct Case {
        const char* name;
        std::function<bool(int write)> silent;  // the n-th 07 (from 1) gets no reply
        std::function<bool(int write)> lost;    // the n-th 07 is never carried out
        std::function<bool(int read)> readSilent;
        std::function<bool(int close)> closeSilent;
        size_t erases, reads, closes;
    };
    const auto never = [](int) { return false; };
    // Two pages normally take 2 erases, 2 closes and no reads; reading back one 1024-byte page
    // takes 2 reads of 512. A difference adds an erase, a close and 2 more reads, giving 3, 4, 3.
    // A silent read adds one read, giving 3. A silent close rewrites the page, adding an erase and
    // a close, and its read-back brings 2 reads.
    const std::vector<Case> cases = {
        {"reply lost, write carried out", [](int n) { return n == 2; }, never, never, never, 2, 2, 2},
        {"write and resend lost, the resend answered", [](int n) { return n == 2; },
         [](int n) { return n == 2 || n == 3; }, never, never, 3, 4, 3},
        {"a read-back without reply is sent again", [](int n) { return n == 1; }, never,
         [](int n) { return n == 1; }, never, 2, 3, 2},
        {"a close without reply writes the page again", never, never, never, [](int n) { return n == 1; }, 3, 2,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgrammingRig rig;
        int writes = 0, reads = 0, closes = 0;
        // writes + 1 numbers the 07 frame in hand the same way answer will once it increments
        // writes, so lost and silent can point at the same write.
        rig.port.lost = [&](const Bytes& frame) { return frame[1] == CmdWriteChunk && c.lost(writes + 1); };
        rig.port.answer = [&](const Bytes& frame) -> std::optional<Bytes> {
            if (frame[1] == CmdWriteChunk && c.silent(++writes)) return std::nullopt;
            if (frame[1] == devlink::CmdReadMemory && c.readSilent(++reads)) return std::nullopt;
            if (frame[1] == CmdClosePage && c.closeSilent(++closes)) return std::nullopt;
            return rig.port.DefaultReply(frame);
        };
        rig.Arm(2048);
        ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); }));
        EXPECT_TRUE(rig.view.log.contains(" Has been successfully burning：1 (chip) /images/app.BIN"));
        EXPECT_EQ(rig.port.Flash(0x08002000, 2048), Bytes(rig.image.ImageData.begin(), rig.image.ImageData.end() - 1));
        EXPECT_EQ(rig.Sent(CmdErasePage).size(), c.erases);
        EXPECT_EQ(rig.Sent(devlink::CmdReadMemory).size(), c.reads);
        EXPECT_EQ(rig.Sent(CmdClosePage).size(), c.closes);
        // Only the page with the fault is read back, after its close, in reads of the
        // frame length.
        const std::vector<Bytes> frames = RunFrames(rig);
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i][1] != devlink::CmdReadMemory) continue;
            // Every failed exchange here falls on page 8, so every read lies below 0x08002400,
            // where page 9 begins.
            EXPECT_LT(FieldLE32(frames[i], 2), 0x08002400u);
            EXPECT_EQ(frames[i][6] | frames[i][7] << 8, 512);
            EXPECT_TRUE(frames[i - 1][1] == CmdClosePage || frames[i - 1][1] == devlink::CmdReadMemory);
        }
    }
}

TEST(ChipProgrammer, TheHandshakeRestartsAfterElevenOrTenFailedDownloadSteps)
{
    struct Case {
        uint8_t refused;
        size_t repeats;
    };
    // A refused enter-download is tried 11 times and a refused erase 10 times before a second
    // handshake is sent.
    for (const Case c : {Case{CmdEnterDownload, 11}, Case{CmdErasePage, 10}}) {
        ProgrammingRig rig;
        rig.port.answer = [&](const Bytes& frame) -> std::optional<Bytes> {
            if (frame[1] == c.refused) return WithCrc({0x01, c.refused, 0x05});
            return rig.port.DefaultReply(frame);
        };
        rig.Arm(1024);
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Sent(CmdHandshake).size() == 2; }));
        EXPECT_EQ(rig.Sent(c.refused).size(), c.repeats) << int(c.refused);
        EXPECT_EQ(rig.state.FailCount, 0);
    }
}

TEST(ChipProgrammer, UnusableFrameLengthsAreRefusedBeforeAnythingIsSent)
{
    // Each of these fails before any frame goes out, unlike the 16, 256, 512 and 1024 the other
    // tests run with.
    for (const QString text : {"0", "-512", "300", "2048", "1025", "512.5", "abc", ""}) {
        ProgrammingRig rig;
        rig.view.frameLength = text;
        rig.Arm(2600);
        rig.Ticks(50);
        EXPECT_TRUE(rig.RunEnded()) << text.toStdString();
        EXPECT_EQ(rig.Sent(CmdHandshake).size() + rig.Sent(CmdWriteChunk).size(), 0u) << text.toStdString();
        EXPECT_EQ(rig.view.log, QStringList{" Frame length error"});
        EXPECT_EQ(rig.view.command4Caption, "Program");
    }
}

TEST(ChipProgrammer, AFrameLengthTypedDuringARunIsTakenOnlyWhenUsable)
{
    // The length is read again while the handshake waits: 300 is ignored and the run keeps 512,
    // while 256 replaces it.
    for (const auto& [typed, expectedLength] : {std::pair{"300", 512}, std::pair{"256", 256}}) {
        ProgrammingRig rig;
        rig.Arm(1024);
        ASSERT_TRUE(rig.RunUntil([&] { return rig.state.LinkState == devlink::StHandshakeWait; }));
        rig.view.frameLength = typed;
        ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); }));
        for (const auto& f : rig.Sent(CmdWriteChunk)) EXPECT_EQ(int(f.size()) - 9, expectedLength) << typed;
    }
}

TEST(ChipProgrammer, AnImageThatDoesNotHoldItsLengthIsNeverRead)
{
    ProgrammingRig rig;
    rig.Arm(2000);
    // ImageLen stays 2000 from Arm while the data holds 1000 bytes, so the run must stop before
    // reading past the data.
    rig.image.ImageData.resize(1000);  // ImageLen from a later Load File, say
    rig.Ticks(50);
    EXPECT_TRUE(rig.RunEnded());
    EXPECT_EQ(rig.view.log, QStringList{" File open error "});
    EXPECT_TRUE(rig.Sent(CmdHandshake).empty());
}

TEST(ChipProgrammer, ChipIdChangedComparesAllTwelveBytes)
{
    ProgrammingRig rig;
    EXPECT_FALSE(rig.programmer.chipLoop.ChipIdChanged());
    // Changing only the last of the twelve bytes is enough to count as a change.
    rig.programmer.chipLoop.ChipID[11] = 1;
    EXPECT_TRUE(rig.programmer.chipLoop.ChipIdChanged());
    rig.programmer.chipLoop.LastChipID[11] = 1;
    EXPECT_FALSE(rig.programmer.chipLoop.ChipIdChanged());
}

}  // namespace
