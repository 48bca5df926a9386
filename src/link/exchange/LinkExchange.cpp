#include "link/exchange/LinkExchange.h"

#include "link/exchange/Commands.h"
#include "link/exchange/WireLimits.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace devlink {

void LinkExchange::SendFrame(const common::Bytes& body, Limits limits)
{
    const size_t n = body.size() + 2;
    TxBuf.assign(body.begin(), body.end());
    TxBuf.resize(n);
    Crc = common::Crc16(TxBuf.data(), TxBuf.size(), 0, n - 2);
    TxBuf[n - 2] = Crc.CRCLo;
    TxBuf[n - 1] = Crc.CRCHi;
    const Limits onLine = WithWireTime(limits, n, LongestReplySize(body), port_.Settings());
    GapLimit = onLine.gap;
    ReplyLimit = onLine.reply;
    SendLimit = onLine.send;
    ReplyTicks = 0;
    LinkError = LinkOk;
    followsFailure_ = quietNeeded_ > 0;
    if (!followsFailure_) {
        Write();
    } else if (LineQuietLongEnough()) {
        WriteAfterQuietLine();
    } else {
        GapTicks = 0;
        LinkPhase = PhaseQuietWait;
    }
}

void LinkExchange::Write()
{
    collected_.clear();
    writtenCommand_ = TxBuf.size() > 1 ? TxBuf[1] : 0;
    ReplyTicks = 0;
    LinkPhase = PhaseWritten;
    try {
        port_.Output(TxBuf);
    } catch (const SerialError&) {
        // Nothing went out: no send-done will come, so the exchange ends by its send limit.
    }
}

common::Bytes LinkExchange::ReadWholeInput()
{
    common::Bytes received;
    try {
        arrived_ = false;
        received = port_.Input();
        port_.ClearInBuffer();
    } catch (const SerialError&) {
        // A failing read counts as nothing received.
    }
    return received;
}

// Bytes are not cleared from the port here: those that follow a whole frame answer no
// request of this exchange and are read with the next one's reply.
bool LinkExchange::CollectArrivals()
{
    if (!arrived_) return false;
    arrived_ = false;
    try {
        const common::Bytes fresh = port_.Input();
        collected_.insert(collected_.end(), fresh.begin(), fresh.end());
    } catch (const SerialError&) {
        // A failing read counts as nothing received.
    }
    return WholeFrameCollected();
}

bool LinkExchange::WholeFrameCollected()
{
    return collected_.size() == LongestReplySize(TxBuf) && CrcHolds(collected_) && Echoed(collected_);
}

bool LinkExchange::CrcHolds(const common::Bytes& frame)
{
    const size_t n = frame.size();
    Crc = common::Crc16(frame.data(), n, 0, n - 2);
    return frame[n - 2] == Crc.CRCLo && frame[n - 1] == Crc.CRCHi;
}

bool LinkExchange::Echoed(const common::Bytes& frame) const { return TxBuf.size() >= 2 && frame[1] == TxBuf[1]; }

bool LinkExchange::JudgeReply()
{
    const size_t n = RxBuf.size();
    if (n == 0) return false;
    if (n < 4) {
        LinkError = LinkReplyTooShort;
    } else {
        if (!CrcHolds(RxBuf))
            LinkError = LinkCrcMismatch;
        else if (!Echoed(RxBuf))
            LinkError = LinkNoEcho;
        else if (!ReplyLengthAllowed(TxBuf, RxBuf))
            LinkError = LinkWrongLength;
    }
    LinkPhase = PhaseFinished;
    return true;
}

int LinkExchange::QuietWaitBound() const { return kQuietWaitWindows * quietNeeded_ + SendLimit; }

void LinkExchange::WriteAfterQuietLine()
{
    ReadWholeInput();
    quietNeeded_ = 0;
    GapTicks = 0;
    Write();
}

// Whatever arrives now answers an earlier request and is thrown away; every arrival
// restarts the silence count, however many came before. Only a line that keeps
// receiving fails the held request, as not sent, once the wait reaches its bound.
void LinkExchange::AwaitQuietLine()
{
    ReadWholeInput();
    ++ReplyTicks;
    if (LineQuietLongEnough()) {
        WriteAfterQuietLine();
    } else if (ReplyTicks >= QuietWaitBound()) {
        LinkError = LinkSendTimeout;
        LinkPhase = PhaseFinished;
    }
}

void LinkExchange::Receive()
{
    bool judged = false;
    ++GapTicks;
    if (CollectArrivals()) {
        RxBuf = std::exchange(collected_, {});
        judged = JudgeReply();
    } else if (GapTicks >= GapLimit) {
        GapTicks = 0;
        RxBuf = std::exchange(collected_, {});
        const common::Bytes rest = ReadWholeInput();
        RxBuf.insert(RxBuf.end(), rest.begin(), rest.end());
        judged = JudgeReply();
    }
    if (!judged) {
        ++ReplyTicks;
        if (ReplyTicks >= ReplyLimit) {
            LinkError = LinkReplyTimeout;
            LinkPhase = PhaseFinished;
        }
    }
}

// A failed exchange may still be answered later: the next request waits for a quiet
// line as long as this one's reply window.
void LinkExchange::Finish()
{
    if (LinkError != LinkOk) NoteFailure(ReplyLimit);
    collected_.clear();
    LinkPhase = PhaseIdle;
    ReplyTicks = 0;
    GapTicks = 0;
}

void LinkExchange::NoteFailure(int16_t replyWindow)
{
    quietNeeded_ = std::max(quietNeeded_, replyWindow);
    silentTicks_ = 0;
    failedCommand_ = writtenCommand_;
    ++failedExchanges_;
}

bool LinkExchange::DropHeldRequest()
{
    if (LinkPhase != PhaseQuietWait) return false;
    LinkError = LinkSendTimeout;
    LinkPhase = PhaseIdle;
    ReplyTicks = 0;
    GapTicks = 0;
    return true;
}

void LinkExchange::Abandon()
{
    if (LinkPhase == PhaseWritten || LinkPhase == PhaseReceiving) NoteFailure(ReplyLimit);
    collected_.clear();
    LinkPhase = PhaseIdle;
    ReplyTicks = 0;
    GapTicks = 0;
}

void LinkExchange::CommPoll()
{
    if (silentTicks_ < std::numeric_limits<int16_t>::max()) ++silentTicks_;
    switch (LinkPhase) {
    case PhaseIdle:
        ReplyTicks = 0;
        GapTicks = 0;
        break;
    case PhaseWritten:
        ++ReplyTicks;
        if (ReplyTicks >= SendLimit) {
            LinkError = LinkSendTimeout;
            LinkPhase = PhaseFinished;
        }
        break;
    case PhaseReceiving: Receive(); break;
    case PhaseQuietWait: AwaitQuietLine(); break;
    default: break;
    }
    if (LinkPhase == PhaseFinished) Finish();
}

void LinkExchange::OnComm(int commEvent)
{
    if (commEvent == ComEvReceive) {
        arrived_ = true;
        GapTicks = 0;
        silentTicks_ = 0;
    } else if (commEvent == ComEvSend && LinkPhase == PhaseWritten) {
        LinkPhase = PhaseReceiving;
        ReplyTicks = 0;
        try {
            port_.ClearOutBuffer();
        } catch (const SerialError&) {
        }
    }
}

}  // namespace devlink
