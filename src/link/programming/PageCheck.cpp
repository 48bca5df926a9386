/*
 * Decides what becomes of each closed page. ExchangeFailed marks it suspect; Closed then has it
 * read back in reads of at most the block size, each compared with the image. A mismatch, or reads
 * that go unanswered or are refused, writes the page again until the writing limits fail it. Once
 * reads stop working, readBackWorks_ stays false for later pages too, and Closed writes a page
 * again only when an exchange failed since its last writing.
 */
#include "link/programming/PageCheck.h"

#include "link/exchange/Commands.h"

#include <algorithm>

namespace devlink {

void PageCheck::NewPage()
{
    suspect_ = false;
    writingFailed_ = false;
    // The first writing counts as one, so kMaxPageWritings bounds every writing of the page, the
    // first included.
    writings_ = 1;
    wrongWritings_ = 0;
}

void PageCheck::ExchangeFailed()
{
    suspect_ = true;
    writingFailed_ = true;
}

PageCheck::Verdict PageCheck::Closed()
{
    if (!readBackWorks_) return writingFailed_ ? WriteAgain() : Verdict::Done;
    if (!suspect_) return Verdict::Done;
    readBackPos_ = 0;
    return Verdict::ReadBack;
}

void PageCheck::TakeRead(int32_t pageLength, int16_t blockSize)
{
    // The last read takes only what is left: a 600-byte page with block size 256 reads 256, 256,
    // then 88.
    readBackLen_ = std::min<int32_t>(pageLength - readBackPos_, blockSize);
}

bool PageCheck::ReadAnswered(bool good, const common::Bytes& reply) const
{
    return good && reply.size() == kReplyDataOffset + static_cast<size_t>(readBackLen_) + 2;
}

PageCheck::Verdict PageCheck::ReadReply(bool good, const common::Bytes& reply,
                                        std::span<const uint8_t> expected, int32_t pageLength)
{
    if (ReadAnswered(good, reply)) return ReadReplyHolds(reply, expected) ? ReadMatched(pageLength) : ReadDiffers();
    if (good && reply[kReplyStatus] != 0) return StopAskingToReadBack();
    return ReadFailed();
}

PageCheck::Verdict PageCheck::ReadMatched(int32_t pageLength)
{
    failedReadsInARow_ = 0;
    readBackPos_ += readBackLen_;
    return readBackPos_ < pageLength ? Verdict::ReadOn : Verdict::Done;
}

PageCheck::Verdict PageCheck::WrongWriting()
{
    ++wrongWritings_;
    return WriteAgain();
}

PageCheck::Verdict PageCheck::ReadFailed()
{
    if (++failedReadsInARow_ < kUnansweredReadsToStopAsking) return Verdict::ReadAgain;
    return StopAskingToReadBack();
}

PageCheck::Verdict PageCheck::ReadDiffers()
{
    failedReadsInARow_ = 0;
    return WrongWriting();
}

// Nothing was learnt of the page in hand: it is written again.
PageCheck::Verdict PageCheck::StopAskingToReadBack()
{
    readBackWorks_ = false;
    failedReadsInARow_ = 0;
    return WriteAgain();
}

PageCheck::Verdict PageCheck::WriteAgain()
{
    if (wrongWritings_ >= kMaxWrongWritings || writings_ >= kMaxPageWritings) return Verdict::Failed;
    ++writings_;
    writingFailed_ = false;
    return Verdict::WriteAgain;
}

}  // namespace devlink
