#pragma once
// Whether a page just written holds the image. Replies carry no sequence number, so in a
// page where an exchange failed or was refused a late reply may have been taken for a
// request that was never carried out. Such a page is suspect, through every writing of
// it, until a read-back after one of its closes shows the image's bytes: once its close
// has been answered the page is in flash on every kind of loader. A read-back whose
// reply is lost or garbled is sent again. A board that refuses to read back, or leaves
// kUnansweredReadsToStopAsking reads in a row unanswered, is not asked again during its
// download; there a suspect page is written again from its erase until one writing of
// it goes without a failed exchange.
//
// A board is given up on a page that it shows not to hold what it is sent: a read-back
// that still differs, or a chunk refused, in kMaxWrongWritings writings of that page.
// Lost replies alone give a board up after kMaxPageWritings writings of one page. A board
// that reads back is far from that bound on a line that loses a few replies in a hundred.
// One that cannot read back is not: there a page counts as right only once a whole
// writing of it goes without a failure, and in short frames a writing is many exchanges
// (at frame 16 a page is 66), so on a line that loses 3 replies in a hundred such a board
// is given up often.

#include "common/LittleEndian.h"

#include <cstdint>
#include <map>
#include <span>

namespace devlink {

constexpr int kMaxWrongWritings = 3;
constexpr int kMaxPageWritings = 24;
constexpr int kUnansweredReadsToStopAsking = 3;
constexpr int kMaxPageRefusals = 30;

class PageCheck {
public:
    enum class Verdict {
        Done,        // the page can be trusted
        ReadBack,    // read it back from its start and compare it with the image
        ReadAgain,   // send the read-back that failed again
        ReadOn,      // read the page's next bytes
        WriteAgain,  // write it again from its erase
        Failed,      // the board is given up on this page
    };

    // Another download, on a board that is taken to read back until it shows otherwise.
    void NewDownload() { *this = PageCheck(); }
    // The first writing of the next page.
    void NewPage();
    // An exchange of the writing in hand failed, was refused, or may have taken a late
    // reply.
    void ExchangeFailed();

    // The page's close was answered.
    Verdict Closed();
    // The close failed: whether the board carried it out no read-back can show.
    Verdict CloseFailed() { return WriteAgain(); }
    // The board refused a chunk: it does not hold what it was sent.
    Verdict WriteRefused() { return WrongWriting(); }

    // The read-back cursor: where in the page the next read starts, and how long it is.
    int32_t ReadBackPos() const { return readBackPos_; }
    int32_t ReadBackLen() const { return readBackLen_; }
    // The next read takes what is left of the page's `pageLength` bytes, up to `blockSize`.
    void TakeRead(int32_t pageLength, int16_t blockSize);
    // Whether the reply to the read in hand (`good`: the link took it) carries the bytes
    // asked for; its byte 2 then echoes the address.
    bool ReadAnswered(bool good, const common::Bytes& reply) const;
    // The reply to the read in hand. One that carries the bytes is compared with
    // `expected`, the image's bytes at the read; a shorter one with a non-zero status is
    // the board's refusal; anything else failed, and the read is sent again.
    Verdict ReadReply(bool good, const common::Bytes& reply, std::span<const uint8_t> expected,
                      int32_t pageLength);

private:
    // The next writing of the page, or Failed once a bound is reached.
    Verdict WriteAgain();
    // The board showed that the writing in hand does not hold the image.
    Verdict WrongWriting();
    Verdict StopAskingToReadBack();
    // A read-back got no usable reply.
    Verdict ReadFailed();
    // A read-back brought the image's bytes: the next read, or Done after the page's last.
    Verdict ReadMatched(int32_t pageLength);
    // A read-back brought other bytes than the image's.
    Verdict ReadDiffers();

    bool suspect_ = false;        // until a read-back shows the page right
    bool writingFailed_ = false;  // an exchange of the writing in hand failed
    bool readBackWorks_ = true;
    int writings_ = 1;
    int wrongWritings_ = 0;
    int failedReadsInARow_ = 0;
    int32_t readBackPos_ = 0;  // page position of the next read-back
    int32_t readBackLen_ = 0;
};

// A refused erase or close is the board's own word that it does not take the page, as a
// refused chunk is. A board that keeps refusing one page, across the handshake restarts
// that its refusals bring about, is given up on it at its kMaxPageRefusals-th refusal of
// that page: with 10 evaluations to a restart, that is in its third download of the image.
// A busy loader that refuses a page a few times and then takes it is burnt: a page that
// is finished forgets its refusals. Lost replies are no refusals and do not count.
class PageRefusals {
public:
    // Another board is being burnt.
    void NewBoard() { refusals_.clear(); }
    // The board refused the erase or close of the page at `pageAddr`; true when it is to
    // be given up on that page.
    bool Refused(int32_t pageAddr) { return ++refusals_[pageAddr] >= kMaxPageRefusals; }
    void PageFinished(int32_t pageAddr) { refusals_.erase(pageAddr); }

private:
    std::map<int32_t, int> refusals_;  // page address: refusals since the page was last finished
};

}  // namespace devlink
