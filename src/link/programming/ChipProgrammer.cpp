#include "link/programming/ChipProgrammer.h"

#include "link/exchange/Commands.h"
#include "link/programming/ImageGuard.h"

#include <algorithm>
#include <span>

namespace devlink {
namespace {

constexpr int16_t kHandshakeTimeoutsToRemoval = 5;  // the controller is taken as removed
constexpr int16_t kDownloadFailuresToRestart = 11;
constexpr bool kPageExchange = true;

}  // namespace

ChipProgrammer::ChipProgrammer(EngineState& engine, LinkExchange& link,
                               const image::ImageState& image, ProgrammingView& view)
    : engine_(engine), link_(link), image_(image), view_(view)
{
}

void ChipProgrammer::Enter() { engine_.LinkState = StIdle; }

void ChipProgrammer::PortClosed()
{
    engine_.ProgRun = 0;
    if (engine_.CurMode == OpProgram) engine_.LinkState = StIdle;
}

void ChipProgrammer::ArmRun()
{
    view_.SetCommand4Caption(QString::fromLatin1(kStopCaption));
    engine_.ProgRun = 1;
    // Pressing Program means this board is to be burnt, even one without an ID that a
    // finished run left marked.
    chipLoop.ChipStarted = 0;
    engine_.Request(OpProgram);
    // Stopped and armed again before the engine left the operation: the new run starts
    // from its idle state all the same, and nothing the stopped one held goes out.
    if (engine_.CurMode == OpProgram) {
        link_.DropHeldRequest();
        Enter();
    }
}

void ChipProgrammer::CancelRun(bool forgetBoard)
{
    view_.SetCommand4Caption(QString::fromLatin1(kProgramCaption));
    engine_.Request(OpLinkCheck);
    engine_.ProgRun = 0;
    if (forgetBoard) chipLoop.ChipStarted = 0;
}

void ChipProgrammer::Step()
{
    // Only the handshake wait looks at the state while an exchange is in flight (for its
    // stop check); every other step waits for the exchange to end, so that a run armed
    // again right after a stop never writes over a pending exchange.
    if (!ExchangeOver() && engine_.LinkState != StHandshakeWait) return;
    switch (engine_.LinkState) {
    case StIdle: Idle(); break;
    case StHandshake: Handshake(); break;
    case StHandshakeWait: HandshakeWait(); break;
    case StEnterDownload: EnterDownload(); break;
    case StEnterWait: EvaluateDownloadStep(&ChipProgrammer::JudgeEnter, !kPageExchange); break;
    case StErasePage: ErasePage(); break;
    case StEraseWait: EvaluateDownloadStep(&ChipProgrammer::JudgeErase, kPageExchange); break;
    case StWriteChunk: WriteChunk(); break;
    case StWriteWait: EvaluateDownloadStep(&ChipProgrammer::JudgeWrite, kPageExchange); break;
    case StClosePage: ClosePage(); break;
    case StCloseWait: EvaluateDownloadStep(&ChipProgrammer::JudgeClose, kPageExchange); break;
    case StChipDone: ChipDone(); break;
    case StVerifyRead: VerifyRead(); break;
    case StVerifyWait: EvaluateDownloadStep(&ChipProgrammer::JudgeRead, !kPageExchange); break;
    case StChipFailed: ChipFailed(); break;
    default: engine_.LinkState = StIdle; break;
    }
}

// --- run set-up and end ------------------------------------------------------------

void ChipProgrammer::Idle()
{
    StartRun();
    if (engine_.ProgRun != 1) return;
    if (pageLoop.BlockSize == 0)
        RefuseRun(kFrameLengthErrorText);
    else if (!ImageUsable(image_))
        RefuseRun(kFileOpenErrorText);
    else
        engine_.LinkState = StHandshake;
}

// What a stopped, cancelled or finished run kept is forgotten here.
void ChipProgrammer::StartRun()
{
    engine_.FailCount = 0;
    chipLoop.NewRun();
    pageLoop.NewRun(FrameLength(view_.FrameLengthText()).value_or(0));
    check_.NewDownload();
}

void ChipProgrammer::EndRun()
{
    view_.SetCommand4Caption(QString::fromLatin1(kProgramCaption));
    view_.FocusCommand4();
    engine_.Request(OpLinkCheck);
    engine_.LinkState = StIdle;
    engine_.ProgRun = 0;
}

void ChipProgrammer::RefuseRun(const char* message)
{
    view_.AppendLog(QString::fromLatin1(message));
    EndRun();
}

void ChipProgrammer::ShowFraction(int32_t finished)
{
    ShowProgress(view_, image_.ImageFile, static_cast<double>(finished) / image_.ImageLen);
}

bool ChipProgrammer::ImageHolds(int32_t from, int32_t to)
{
    if (ImageHoldsRange(image_, from, to) && pageLoop.BlockSize >= 1) return true;
    RefuseRun(kFileOpenErrorText);
    return false;
}

bool ChipProgrammer::GoodReply() const
{
    return link_.LinkError == LinkOk && link_.RxBuf.size() >= kMinReplySize;
}

void ChipProgrammer::EvaluateDownloadStep(Judgement judge, bool pageExchange)
{
    // A failed or refused exchange of the page, or a request that a late reply to the
    // failed one before it may have answered, makes the page suspect.
    if (pageExchange && (!GoodReplyWithStatus0() || link_.RequestMayTakeALateReply())) check_.ExchangeFailed();
    (this->*judge)();
    CountDownloadEvaluation();
}

void ChipProgrammer::CountDownloadEvaluation()
{
    // A board given up stays given up, and a board asked who it is counts its handshake's
    // time-outs from none; the count restarts neither.
    if (engine_.LinkState == StChipFailed || engine_.LinkState == StHandshake) return;
    engine_.FailCount += 1;
    if (engine_.FailCount >= kDownloadFailuresToRestart) {
        engine_.FailCount = 0;
        engine_.LinkState = StHandshake;
        chipLoop.Restart();
        pageLoop.DropResumePoint();
    }
}

// --- handshake ---------------------------------------------------------------------

void ChipProgrammer::Handshake()
{
    link_.SendFrame(HandshakeBody(), kHandshakeLimits);
    engine_.LinkState = StHandshakeWait;
}

void ChipProgrammer::HandshakeWait()
{
    if (ExchangeOver()) EvaluateHandshake();
    // The stop check, on every tick of the wait.
    if (engine_.ProgRun == 0) EndRun();
}

void ChipProgrammer::EvaluateHandshake()
{
    if (link_.LinkError == LinkReplyTimeout) return HandshakeTimeout();
    engine_.FailCount = 0;
    engine_.LinkState = StHandshake;
    if (!GoodReply()) return;
    switch (chipLoop.Judge(link_.RxBuf, pageLoop.Resuming())) {
    case MultiChipLoop::Verdict::AskAgain: break;
    case MultiChipLoop::Verdict::SameBoard: engine_.LinkState = StEnterDownload; break;
    case MultiChipLoop::Verdict::NewDownload:
        view_.AppendLog(DownloadingText(chipLoop.ChipCount + 1));
        [[fallthrough]];
    case MultiChipLoop::Verdict::QuietDownload:
        pageLoop.DropResumePoint();
        engine_.LinkState = StEnterDownload;
        break;
    }
}

// Five in a row: the board was taken away.
void ChipProgrammer::HandshakeTimeout()
{
    engine_.LinkState = StHandshake;
    engine_.FailCount += 1;
    if (engine_.FailCount < kHandshakeTimeoutsToRemoval) return;
    engine_.FailCount = 0;
    chipLoop.BoardGone();
    ShowProgress(view_, image_.ImageFile, 0);
    // The board whose last page waits left before its last close was confirmed.
    if (pageLoop.Resuming()) {
        pageLoop.DropResumePoint();
        engine_.LinkState = StChipFailed;
    }
}

// --- download ----------------------------------------------------------------------

void ChipProgrammer::EnterDownload()
{
    chipLoop.DownloadEntered();
    // Writing the image's last page again keeps the download; anything else starts one.
    if (!pageLoop.Resuming()) check_.NewDownload();
    pageLoop.StartDownload();
    // A frame length typed into the box during a run is taken only when it is usable.
    if (const auto length = FrameLength(view_.FrameLengthText())) pageLoop.BlockSize = *length;
    view_.SetLinkPanel(QStringLiteral("Link normal-download mode"));
    link_.SendFrame(EnterDownloadBody(), kEnterDownloadLimits);
    engine_.LinkState = StEnterWait;
}

void ChipProgrammer::JudgeEnter()
{
    if (GoodReplyWithStatus0()) {
        engine_.FailCount = 0;
        pageLoop.DropResumePoint();
        engine_.LinkState = StErasePage;
    } else {
        engine_.LinkState = StEnterDownload;
    }
}

void ChipProgrammer::ErasePage()
{
    const int32_t start = pageLoop.ImageOffset;
    if (!ImageHolds(start, std::min(start + kPageSize, image_.ImageLen))) return;
    pageLoop.StartPage();
    link_.SendFrame(ErasePageBody(static_cast<uint32_t>(pageLoop.PageAddr), static_cast<uint8_t>(pageLoop.PageNo)),
                    kErasePageLimits);
    engine_.LinkState = StEraseWait;
}

void ChipProgrammer::JudgeErase()
{
    if (GoodReplyWithStatus0()) {
        engine_.FailCount = 0;
        engine_.LinkState = StWriteChunk;
    } else if (Refused()) {
        PageRefused(StErasePage);
    } else {
        engine_.LinkState = StErasePage;
    }
}

void ChipProgrammer::PageRefused(ChipState retry)
{
    engine_.LinkState = chipLoop.PageRefused(pageLoop.PageAddr) ? StChipFailed : retry;
}

void ChipProgrammer::WriteChunk()
{
    const int32_t start = pageLoop.ChunkStart();
    if (!ImageHolds(start, std::min(start + pageLoop.BlockSize, image_.ImageLen))) return;
    pageLoop.TakeChunk(image_.ImageLen);
    const std::span<const uint8_t> chunk(image_.ImageData.data() + start, static_cast<size_t>(pageLoop.ChunkLen));
    link_.SendFrame(WriteChunkBody(static_cast<uint16_t>(pageLoop.PagePos), chunk), kWriteChunkLimits);
    engine_.LinkState = StWriteWait;
}

void ChipProgrammer::JudgeWrite()
{
    if (!GoodReply())
        engine_.LinkState = StWriteChunk;  // the same chunk again
    else if (link_.RxBuf[kReplyStatus] != 0)
        Follow(check_.WriteRefused());
    else
        FinishChunk();
}

void ChipProgrammer::FinishChunk()
{
    engine_.FailCount = 0;
    switch (pageLoop.ChunkWritten(image_.ImageLen)) {
    case PageLoop::ChunkEnd::Overrun: engine_.LinkState = StErasePage; break;
    case PageLoop::ChunkEnd::PageWritten:
        ShowFraction(pageLoop.ImageOffset);
        engine_.LinkState = StClosePage;
        break;
    case PageLoop::ChunkEnd::MorePage:
        ShowFraction(pageLoop.ChunkStart());
        engine_.LinkState = StWriteChunk;
        break;
    }
}

void ChipProgrammer::ClosePage()
{
    // "KeepInF" is read here once for both the flag of this close and the next erase.
    pageLoop.Close(view_.KeepInF(), image_.ImageLen);
    link_.SendFrame(ClosePageBody(pageLoop.ClosingLastPage(), pageLoop.ImageOffset, static_cast<uint8_t>(pageLoop.PageNo)),
                    kClosePageLimits);
    engine_.LinkState = StCloseWait;
}

void ChipProgrammer::JudgeClose()
{
    if (GoodReplyWithStatus0()) {
        engine_.FailCount = 0;
        Follow(check_.Closed());
    } else if (link_.LinkError != LinkOk) {
        Follow(check_.CloseFailed());
    } else {
        PageRefused(StClosePage);  // nothing was carried out
    }
}

// The page's data is read back in reads no longer than the frame length.
void ChipProgrammer::VerifyRead()
{
    const int32_t from = pageLoop.PageStart() + check_.ReadBackPos();
    if (!ImageHolds(from, pageLoop.ImageOffset)) return;
    check_.TakeRead(pageLoop.PageLength(), pageLoop.BlockSize);
    link_.SendFrame(ReadMemoryBody(static_cast<uint32_t>(pageLoop.PageAddr + check_.ReadBackPos()),
                                   static_cast<uint16_t>(check_.ReadBackLen())),
                    kReadMemoryLimits);
    engine_.LinkState = StVerifyWait;
}

void ChipProgrammer::JudgeRead()
{
    if (check_.ReadAnswered(GoodReply(), link_.RxBuf)) engine_.FailCount = 0;
    const std::span<const uint8_t> expected(image_.ImageData.data() + pageLoop.PageStart() + check_.ReadBackPos(),
                                            static_cast<size_t>(check_.ReadBackLen()));
    Follow(check_.ReadReply(GoodReply(), link_.RxBuf, expected, pageLoop.PageLength()));
}

void ChipProgrammer::Follow(PageCheck::Verdict verdict)
{
    switch (verdict) {
    case PageCheck::Verdict::Done: PageDone(); break;
    case PageCheck::Verdict::ReadBack:
    case PageCheck::Verdict::ReadAgain:
    case PageCheck::Verdict::ReadOn: engine_.LinkState = StVerifyRead; break;
    case PageCheck::Verdict::WriteAgain: WritePageAgain(); break;
    case PageCheck::Verdict::Failed: engine_.LinkState = StChipFailed; break;
    }
}

void ChipProgrammer::PageDone()
{
    chipLoop.PageFinished(pageLoop.PageAddr);
    if (pageLoop.ClosingLastPage()) {
        // Pages that "KeepInF" skips at the image's end count as finished too.
        if (pageLoop.ImageOffset < image_.ImageLen) ShowFraction(image_.ImageLen);
        engine_.LinkState = StChipDone;
        return;
    }
    pageLoop.NextPage();
    check_.NewPage();
    engine_.LinkState = StErasePage;
}

void ChipProgrammer::WritePageAgain()
{
    if (pageLoop.WriteAgain()) {
        engine_.FailCount = 0;
        engine_.LinkState = StHandshake;
    } else {
        engine_.LinkState = StErasePage;
    }
}

void ChipProgrammer::ChipDone()
{
    chipLoop.CountBurnt();
    view_.AppendLog(BurntText(chipLoop.ChipCount, image_.ImageFile));
    NextChipOrEnd();
}

void ChipProgrammer::ChipFailed()
{
    view_.AppendLog(BurningFailedText(chipLoop.ChipCount + 1, pageLoop.PageAddr));
    ShowProgress(view_, image_.ImageFile, 0);
    engine_.FailCount = 0;
    NextChipOrEnd();
}

void ChipProgrammer::NextChipOrEnd()
{
    const bool nextComes = view_.AutoLoad();
    chipLoop.BoardFinished(nextComes);
    if (!nextComes) return EndRun();
    view_.AppendLog(ConnectingNextChipText());
    engine_.LinkState = StHandshake;
}

}  // namespace devlink
