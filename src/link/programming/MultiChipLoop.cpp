#include "link/programming/MultiChipLoop.h"

#include "link/exchange/Commands.h"

#include <algorithm>

namespace devlink {
namespace {

constexpr int16_t kRepliesWithoutIdToStart = 5;  // the sixth such reply starts a download

}  // namespace

void MultiChipLoop::NewRun()
{
    ChipCount = 0;
    NoIdCount = 0;
    LastChipID.fill(0);
    restarted_ = false;
    burning_ = false;
    boardId_.reset();
    refusals_.NewBoard();
}

bool MultiChipLoop::ChipIdChanged() const
{
    for (size_t i = 0; i < ChipID.size(); ++i) {
        if (LastChipID[i] != ChipID[i]) return true;
    }
    return false;
}

MultiChipLoop::Verdict MultiChipLoop::Judge(const common::Bytes& reply, bool lastPageWaits)
{
    const std::optional<ChipIdBytes> id = ReplyChipId(reply);
    if (lastPageWaits) return JudgeBoardBeforeResume(id);
    if (id) return TakeChipId(*id);
    return TakeReplyWithoutId();
}

std::optional<MultiChipLoop::ChipIdBytes> MultiChipLoop::ReplyChipId(const common::Bytes& reply)
{
    // The length rule lets a reply with a non-zero status through at 17 bytes only.
    if (reply[kReplyStatus] == 0) return std::nullopt;
    ChipIdBytes id{};
    std::copy_n(reply.begin() + kReplyChipId, kChipIdSize, id.begin());
    return id;
}

MultiChipLoop::Verdict MultiChipLoop::TakeChipId(const ChipIdBytes& id)
{
    ChipID = id;
    if (!ChipIdChanged()) return Verdict::AskAgain;
    StartBoard(ChipID);
    return Verdict::NewDownload;
}

MultiChipLoop::Verdict MultiChipLoop::TakeReplyWithoutId()
{
    NoIdCount += 1;
    if (NoIdCount <= kRepliesWithoutIdToStart) return Verdict::AskAgain;
    NoIdCount = 0;
    if (ChipStarted != 0) return Verdict::AskAgain;
    StartBoard(std::nullopt);
    // A board with an ID logs every start; one without logs its starts again.
    return restarted_ ? Verdict::NewDownload : Verdict::QuietDownload;
}

MultiChipLoop::Verdict MultiChipLoop::JudgeBoardBeforeResume(const std::optional<ChipIdBytes>& id)
{
    if (id) ChipID = *id;
    if (id && id == boardId_) return Verdict::SameBoard;
    // Another board, or one that cannot show that it is the same: it is burnt whole.
    StartBoard(id);
    return Verdict::NewDownload;
}

// Refusals count for one board across its restarts; another board starts with none.
void MultiChipLoop::StartBoard(const std::optional<ChipIdBytes>& id)
{
    if (!burning_ || boardId_ != id) refusals_.NewBoard();
    burning_ = true;
    boardId_ = id;
}

void MultiChipLoop::DownloadEntered()
{
    ChipStarted = 1;
    restarted_ = false;
}

void MultiChipLoop::Restart()
{
    ChipStarted = 0;
    restarted_ = true;
}

void MultiChipLoop::BoardGone()
{
    LastChipID.fill(0);
    ChipStarted = 0;
    burning_ = false;
}

void MultiChipLoop::BoardFinished(bool nextComes)
{
    if (nextComes && burning_) LastChipID = ChipID;
    burning_ = false;
}

}  // namespace devlink
