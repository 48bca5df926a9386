// Which board gets what: the last page is written again only into the board being burnt,
// a board that keeps refusing a page is given up on it, and every board of a series is
// checked on its own.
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
using testlink::ChipId;
using testlink::ImageBytes;
using testlink::kBurnt;
using testlink::ProgrammingRig;

const QString kLastPageGivenUp = " Burning failed：1 (chip) page 0x08002800";
constexpr uint32_t kImageFlash = 0x08002000;
constexpr uint32_t kPage10 = 0x08002800;

bool IsLastClose(const Bytes& frame) { return frame[1] == CmdClosePage && frame[2] == devlink::kLastPageFlag; }

bool AddressedTo(const Bytes& frame, uint32_t address)
{
    return frame.size() >= 7 && uint32_t(frame[3] | frame[4] << 8 | frame[5] << 16 | uint32_t(frame[6]) << 24) == address;
}

// Another board, blank, in download mode no more.
void PutOn(ProgrammingRig& rig, ChipId id, bool withoutId)
{
    rig.port.chip = id;
    rig.port.withoutId = withoutId;
    rig.port.flash.assign(rig.port.flash.size(), 0xFF);
    rig.port.downloadMode = false;
}

// Page commands sent after the frame at `from`.
size_t PageCommandsAfter(const ProgrammingRig& rig, size_t from)
{
    size_t n = 0;
    for (size_t i = from; i < rig.port.written.size(); ++i) {
        const uint8_t command = rig.port.written[i][1];
        n += command == CmdEnterDownload || command == CmdErasePage || command == CmdWriteChunk || command == CmdClosePage;
    }
    return n;
}

// The finished board is taken off as the bar shows full: its last close is carried out
// but not answered, and the next `unanswered` requests find nobody. Then a blank board
// with another ID, or without one, is put on. Only a board that holds the whole image
// gets the success line; one that stays away for five handshakes gets the failure line
// naming its last page.
TEST(ProgrammingALostLastClose, WritesTheLastPageAgainOnlyIntoTheBoardBeingBurnt)
{
    for (const int unanswered : {1, 3, 6}) {
        for (const bool autoLoad : {false, true}) {
            for (const bool newWithoutId : {false, true}) {
                SCOPED_TRACE(std::to_string(unanswered) + " unanswered, " + (autoLoad ? "AutoLoad" : "single board") +
                             (newWithoutId ? ", the new board has no ID" : ", the new board has another ID"));
                ProgrammingRig rig;
                rig.view.autoLoad = autoLoad;
                bool away = false;
                rig.port.lost = [&away](const Bytes&) { return away; };
                rig.port.answer = [&, closes = 0, missed = 0](const Bytes& frame) mutable -> std::optional<Bytes> {
                    if (away) {
                        if (++missed == unanswered) {
                            away = false;
                            PutOn(rig, ChipId{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, newWithoutId);
                        }
                        return std::nullopt;
                    }
                    if (IsLastClose(frame) && ++closes == 1) away = true;
                    return away ? std::nullopt : rig.port.DefaultReply(frame);
                };
                rig.Arm(3000);
                const bool leftForFiveHandshakes = unanswered > 5;
                const bool newBoardBurnt = !leftForFiveHandshakes || autoLoad;
                const auto over = [&] { return autoLoad ? rig.view.log.contains(kBurnt) : rig.RunEnded(); };
                ASSERT_TRUE(rig.RunUntil(over, 20000)) << rig.view.log.join('\n').toStdString();
                rig.Ticks(500);

                const QString log = rig.view.log.join('\n');
                EXPECT_EQ(rig.view.log.count(kBurnt), newBoardBurnt ? 1 : 0) << log.toStdString();
                EXPECT_EQ(rig.port.Flash(kImageFlash, 3000) == ImageBytes(rig), newBoardBurnt);
                if (!newBoardBurnt) EXPECT_EQ(rig.port.Flash(kImageFlash, 3000), Bytes(3000, 0xFF));
                EXPECT_EQ(rig.view.log.count(kLastPageGivenUp), leftForFiveHandshakes ? 1 : 0) << log.toStdString();
                if (!leftForFiveHandshakes)
                    EXPECT_EQ(rig.view.log.count(" Downloading the：1 (chip)"), 2) << "the new board's own line";
            }
        }
    }
}

// Whose 03 the last page waits for: the board being burnt answers with its ID and gets
// the last page alone; a board without an ID cannot show it is the same, and is burnt
// whole.
TEST(ProgrammingALostLastClose, ResumesOnlyOnABoardThatShowsItsId)
{
    for (const bool withoutId : {false, true}) {
        SCOPED_TRACE(withoutId ? "without an ID" : "with its ID");
        ProgrammingRig rig;
        rig.port.withoutId = withoutId;
        rig.port.answer = [&rig, closes = 0](const Bytes& frame) mutable -> std::optional<Bytes> {
            if (IsLastClose(frame) && ++closes == 1) return std::nullopt;
            return rig.port.DefaultReply(frame);
        };
        rig.Arm(3000);
        ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); }, 20000));
        EXPECT_EQ(rig.port.Flash(kImageFlash, 3000), ImageBytes(rig));
        EXPECT_EQ(rig.view.log.count(kBurnt), 1);
        EXPECT_EQ(rig.Sent(CmdErasePage).size(), withoutId ? 6u : 4u);
        // With an ID, the line of its start; without, the line of the whole download.
        EXPECT_EQ(rig.view.log.filter(" Downloading the").size(), 1);
    }
}

// A refusal of the erase or the close of page 10 carries nothing out.
void RefusePage10(ProgrammingRig& rig, uint8_t command, int times)
{
    const auto refused = [command](const Bytes& frame) {
        return frame[1] == command && (command == CmdErasePage ? AddressedTo(frame, kPage10) : frame[7] == 11);
    };
    rig.port.lost = [refused, times, n = 0](const Bytes& frame) mutable { return refused(frame) && ++n <= times; };
    rig.port.answer = [&rig, refused, times, n = 0](const Bytes& frame) mutable -> std::optional<Bytes> {
        if (refused(frame) && ++n <= times) return testlink::WithCrc({0x01, frame[1], 0x01});
        return rig.port.DefaultReply(frame);
    };
}

size_t Page10Requests(const ProgrammingRig& rig, uint8_t command)
{
    size_t n = 0;
    for (const Bytes& frame : rig.Sent(command))
        n += command == CmdErasePage ? AddressedTo(frame, kPage10) : frame[7] == 11;
    return n;
}

// A board that refuses every erase, or every close, of page 10 is given up on that page
// at its 30th refusal, across the restarts the refusals bring about: one failure line,
// then the board is left alone.
TEST(ProgrammingARefusedPage, GivesTheBoardUpOnThatPage)
{
    for (const uint8_t command : {CmdErasePage, CmdClosePage}) {
        for (const bool withoutId : {false, true}) {
            for (const bool autoLoad : {false, true}) {
                SCOPED_TRACE(std::string(command == CmdErasePage ? "erase" : "close") + (withoutId ? ", no ID" : ", ID") +
                             (autoLoad ? ", AutoLoad" : ""));
                ProgrammingRig rig;
                rig.port.withoutId = withoutId;
                rig.view.autoLoad = autoLoad;
                RefusePage10(rig, command, 1000000);
                rig.Arm(3000);
                ASSERT_TRUE(rig.RunUntil([&] { return rig.view.log.filter(" Burning failed").size() == 1; }, 50000))
                    << rig.view.log.join('\n').toStdString();
                const size_t sentAtFailure = rig.port.written.size();
                rig.Ticks(3000);

                EXPECT_EQ(rig.view.log.filter(" Burning failed").first(), kLastPageGivenUp);
                EXPECT_EQ(rig.view.log.filter(" Burning failed").size(), 1);
                EXPECT_EQ(rig.view.log.filter(" Has been successfully burning").size(), 0);
                EXPECT_EQ(Page10Requests(rig, command), size_t(devlink::kMaxPageRefusals));
                EXPECT_EQ(PageCommandsAfter(rig, sentAtFailure), 0u);
                const uint8_t poll = autoLoad ? CmdHandshake : CmdLinkQuery;
                EXPECT_EQ(rig.port.written.back()[1], poll);
                EXPECT_EQ(rig.RunEnded(), !autoLoad);
            }
        }
    }
}

// A busy loader refuses a page a few times, or for two restarts, then takes it: burnt.
TEST(ProgrammingARefusedPage, BurnsABoardThatTakesThePageInTheEnd)
{
    for (const uint8_t command : {CmdErasePage, CmdClosePage}) {
        for (const int refusals : {2, 12, devlink::kMaxPageRefusals - 1}) {
            SCOPED_TRACE(std::string(command == CmdErasePage ? "erase" : "close") + " refused " +
                         std::to_string(refusals) + " times");
            ProgrammingRig rig;
            RefusePage10(rig, command, refusals);
            rig.Arm(3000);
            ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); }, 50000));
            EXPECT_EQ(rig.port.Flash(kImageFlash, 3000), ImageBytes(rig));
            EXPECT_EQ(rig.view.log.count(kBurnt), 1);
            EXPECT_EQ(rig.view.log.filter(" Burning failed").size(), 0);
            EXPECT_EQ(Page10Requests(rig, command), size_t(refusals + 1));
        }
    }
}

// A loader whose replies all have one length answers the handshake without an ID in 17
// bytes, status 0: its twelve bytes are no ID, and the board is burnt as one without.
TEST(ProgrammingABoardWithoutId, AnsweringIn17BytesIsBurnt)
{
    ProgrammingRig rig;
    rig.port.answer = [&rig](const Bytes& frame) -> std::optional<Bytes> {
        if (frame[1] != CmdHandshake) return rig.port.DefaultReply(frame);
        Bytes body{0x01, CmdHandshake, 0x00};
        body.resize(15, 0x5A);
        return testlink::WithCrc(body);
    };
    rig.Arm(3000);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.RunEnded(); }, 20000));
    EXPECT_EQ(rig.Sent(CmdHandshake).size(), 6u) << "the sixth reply without an ID starts the download";
    EXPECT_EQ(rig.port.Flash(kImageFlash, 3000), ImageBytes(rig));
    EXPECT_EQ(rig.view.log.count(kBurnt), 1);
    EXPECT_EQ(rig.programmer.chipLoop.ChipID, ChipId{});
}

// In a series, each board is checked on its own: the first refuses to read back and is
// burnt by writing its suspect page again; the second reads back, and the page whose
// write reply is lost holds a worn cell: it reads back wrong, and the board is given up.
TEST(ProgrammingASeries, ChecksEachBoardsPagesAnew)
{
    ProgrammingRig rig;
    rig.view.autoLoad = true;
    rig.port.readInDownload = testlink::ControllerPort::ReadInDownload::Refuses;
    int writes = 0;
    rig.port.answer = [&rig, &writes](const Bytes& frame) -> std::optional<Bytes> {
        if (frame[1] == CmdWriteChunk && ++writes == 3) return std::nullopt;  // page 9's first chunk
        return rig.port.DefaultReply(frame);
    };
    rig.Arm(3000);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.log.contains(kBurnt); }, 20000));
    ASSERT_EQ(rig.port.Flash(kImageFlash, 3000), ImageBytes(rig));
    rig.Ticks(50);

    writes = 0;
    PutOn(rig, ChipId{7, 7, 7}, false);
    rig.port.readInDownload = testlink::ControllerPort::ReadInDownload::Answers;
    rig.port.wornBits[0x08002410] = 0x01;  // the image byte there has that bit at 0
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.log.filter(" Burning failed").size() == 1; }, 20000))
        << rig.view.log.join('\n').toStdString();
    rig.Ticks(500);
    EXPECT_EQ(rig.view.log.filter(" Burning failed").first(), " Burning failed：2 (chip) page 0x08002400");
    EXPECT_FALSE(rig.view.log.join('\n').contains(" Has been successfully burning：2"));
}

}  // namespace
