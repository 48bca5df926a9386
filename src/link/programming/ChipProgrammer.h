#pragma once
// Operation 1: programs the prepared image into one controller after another. A state
// machine of twelve states, two that read a page back after its close when one of its
// exchanges failed or was refused, and one that gives a board up; one step per tick, one
// exchange at a time. It alone moves LinkState while it runs, and ProgRun. It runs the
// states, sends the requests and counts the evaluations; the page loop (where in the
// image), the multi-chip loop (which board) and the page check (is the page right) decide.

#include "image/ImageTypes.h"
#include "link/engine/EngineState.h"
#include "link/engine/ProgramOperation.h"
#include "link/exchange/LinkExchange.h"
#include "link/programming/MultiChipLoop.h"
#include "link/programming/PageCheck.h"
#include "link/programming/PageLoop.h"
#include "link/programming/ProgrammingTexts.h"
#include "link/programming/ProgrammingView.h"

#include <QString>
#include <cstdint>

namespace devlink {

enum ChipState : int16_t {
    StIdle = 0,
    StHandshake = 1,
    StHandshakeWait = 2,
    StEnterDownload = 3,
    StEnterWait = 4,
    StErasePage = 5,
    StEraseWait = 6,
    StWriteChunk = 7,
    StWriteWait = 8,
    StClosePage = 9,
    StCloseWait = 10,
    StChipDone = 11,
    StVerifyRead = 12,   // a page in which an exchange failed is read back after its close
    StVerifyWait = 13,
    StChipFailed = 14,   // the page check gave the board up on a page
};

class ChipProgrammer : public ProgramOperation {
public:
    ChipProgrammer(EngineState& engine, LinkExchange& link, const image::ImageState& image,
                   ProgrammingView& view);

    void Enter() override;
    // One step per tick while operation 1 runs, by EngineState::LinkState.
    void Step() override;
    void PortClosed() override;

    // The Program button arms a run for whatever board is on the line: caption "Stop".
    void ArmRun();
    // Stop, closing the port, AutoDetect and Load File end the run: caption "Program",
    // operation 0. `forgetBoard` (all but Load File) clears ChipStarted as the protocol's
    // Stop does; nothing reads it before ArmRun clears it again for the next run.
    void CancelRun(bool forgetBoard);

    // The board on the line and the board being burnt; the page in hand. Public for
    // the checks that read where a run stands.
    MultiChipLoop chipLoop;
    PageLoop pageLoop;

private:
    // A wait state's judgement of the reply to its request.
    using Judgement = void (ChipProgrammer::*)();

    void Idle();
    // Resets what a run keeps, when it starts.
    void StartRun();
    void Handshake();
    void HandshakeWait();
    void EvaluateHandshake();
    void HandshakeTimeout();
    void EnterDownload();
    void ErasePage();
    void WriteChunk();
    void ClosePage();
    void VerifyRead();
    // The frame that every wait state of a download shares: an exchange of the page in
    // hand (`pageExchange`) is noted for the page check, the reply is judged by `judge`,
    // and the evaluation is counted.
    void EvaluateDownloadStep(Judgement judge, bool pageExchange);
    void JudgeEnter();
    void JudgeErase();
    void JudgeWrite();
    void FinishChunk();
    void JudgeClose();
    void JudgeRead();
    void ChipDone();
    void ChipFailed();

    // What the page check decided about the page just written.
    void Follow(PageCheck::Verdict verdict);
    void PageDone();
    // The page starts again from its erase. The image's last page was closed with the
    // last-page flag, after which the board may have left download mode, or been taken
    // away as the bar showed full: the board on the line is asked who it is, and only the
    // board being burnt is asked to enter download mode again for that page; any other
    // is burnt whole, and one that stays away is given up on that page.
    void WritePageAgain();
    // After a chip is done or given up: the next chip with "AutoLoad", else the end.
    void NextChipOrEnd();

    bool ExchangeOver() const { return link_.LinkPhase == PhaseIdle; }
    bool GoodReply() const;
    bool GoodReplyWithStatus0() const { return GoodReply() && link_.RxBuf[2] == 0; }
    // A good reply with a non-zero status.
    bool Refused() const { return GoodReply() && link_.RxBuf[2] != 0; }
    // The erase or close of the page in hand was refused: sent again from `retry`, or
    // the board is given up on the page once it has refused it too often.
    void PageRefused(ChipState retry);
    // After every evaluation of a download step, good or bad: the handshake restarts
    // after 11 in a row without a good reply (10 after one). Not after one that gave the
    // board up, nor after one that asks the board who it is.
    void CountDownloadEvaluation();
    // Whether the image still holds the bytes from..to-1 that a step sends or compares
    // (Load File may have replaced it under a run); else the run is refused.
    bool ImageHolds(int32_t from, int32_t to);
    void ShowFraction(int32_t finished);
    // Ends the run by itself: caption "Program", focus, operation 0, ProgRun 0.
    void EndRun();
    void RefuseRun(const char* message);

    EngineState& engine_;
    LinkExchange& link_;
    const image::ImageState& image_;
    ProgrammingView& view_;
    PageCheck check_;
};

}  // namespace devlink
