#pragma once
// Which board is on the line and which is being burnt: one after another, a board that
// shows an ID is burnt once while it stays; a board without one after six such answers,
// once until it has been away. The board being burnt keeps its identity from the start
// of its download until it is done, given up or gone, across restarts.

#include "common/LittleEndian.h"
#include "link/programming/PageCheck.h"

#include <array>
#include <cstdint>
#include <optional>

namespace devlink {

class MultiChipLoop {
public:
    using ChipIdBytes = std::array<uint8_t, 12>;

    // What a good handshake reply asks for.
    enum class Verdict {
        AskAgain,        // the handshake is sent again
        SameBoard,       // the board being burnt: its last page is written again
        NewDownload,     // a download from the first page, logged
        QuietDownload,   // a download from the first page of a board without an ID, not logged
    };

    // What the run counts is forgotten. ChipID stays as the last handshake reply with an
    // ID left it, and ChipStarted as the board on the line left it.
    void NewRun();
    // A good handshake reply; `lastPageWaits`: the image's last page is to be written
    // again into the board being burnt, if it is the one on the line.
    Verdict Judge(const common::Bytes& reply, bool lastPageWaits);
    // The download mode is asked for on the board on the line.
    void DownloadEntered();
    // The handshake restarted in mid-run: the board is started again from its first page,
    // with or without an ID.
    void Restart();
    // Five handshake time-outs in a row: the board was taken away.
    void BoardGone();
    void CountBurnt() { ChipCount += 1; }
    // The board is done or given up; `nextComes`: the run waits for the next board, which
    // differs from this one (after a board that was taken away any board comes next).
    void BoardFinished(bool nextComes);

    // The board refused the erase or close of the page at `pageAddr`; true when it is to
    // be given up on that page.
    bool PageRefused(int32_t pageAddr) { return refusals_.Refused(pageAddr); }
    void PageFinished(int32_t pageAddr) { refusals_.PageFinished(pageAddr); }

    // True when ChipID differs from LastChipID in any of its 12 bytes.
    bool ChipIdChanged() const;

    // A download was started on the controller now on the line and not restarted: keeps
    // a board without an ID that was burnt (or given up) from being burnt again.
    int16_t ChipStarted = 0;
    ChipIdBytes ChipID{};
    ChipIdBytes LastChipID{};
    int32_t ChipCount = 0;
    int16_t NoIdCount = 0;

private:
    // The ID a good handshake reply carries; none for a reply with status 0.
    static std::optional<ChipIdBytes> ReplyChipId(const common::Bytes& reply);
    Verdict TakeChipId(const ChipIdBytes& id);
    Verdict TakeReplyWithoutId();
    // Before the image's last page is written again: the board on the line must show
    // that it is the board being burnt.
    Verdict JudgeBoardBeforeResume(const std::optional<ChipIdBytes>& id);
    // A download from the first page on the board that answered with `id` (none: the
    // board shows no ID).
    void StartBoard(const std::optional<ChipIdBytes>& id);

    PageRefusals refusals_;
    bool burning_ = false;
    std::optional<ChipIdBytes> boardId_;  // of the board being burnt; none when it shows none
    bool restarted_ = false;              // the handshake restarted in mid-run
};

}  // namespace devlink
