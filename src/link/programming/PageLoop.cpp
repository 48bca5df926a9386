#include "link/programming/PageLoop.h"

#include "common/Numbers.h"

#include <algorithm>
#include <cmath>

namespace devlink {

std::optional<int16_t> FrameLength(const QString& text)
{
    const double value = common::ReadNumber(text);
    if (value < 1 || value > kPageSize || value != std::floor(value)) return std::nullopt;
    const auto length = static_cast<int16_t>(value);
    if (kPageSize % length != 0) return std::nullopt;
    return length;
}

// Nothing of an earlier run stays.
void PageLoop::NewRun(int16_t blockSize)
{
    BlockSize = blockSize;
    resumeAt_.reset();
    StartDownload();
}

// Whatever an earlier download left, on this board or another, is forgotten here, unless
// the image's last page is to be written again.
void PageLoop::StartDownload()
{
    FlashBase = static_cast<int32_t>(kFlashBase);
    PageNo = image::kFirstImagePage;
    if (resumeAt_) {
        ImageOffset = *resumeAt_;
        return;
    }
    PageAddr = 0;
    PagePos = 0;
    ChunkLen = 0;
    ImageOffset = 0;
    pageStart_ = 0;
    nextPage_ = 0;
    closingLastPage_ = false;
}

void PageLoop::StartPage()
{
    pageStart_ = ImageOffset;
    closingLastPage_ = false;
    PageAddr = FlashBase + ImageOffset;
    PageNo = ImageOffset / kPageSize + image::kFirstImagePage;
    PagePos = 0;
}

void PageLoop::TakeChunk(int32_t imageLen)
{
    ChunkLen = std::min<int32_t>(imageLen - ChunkStart(), BlockSize);
}

PageLoop::ChunkEnd PageLoop::ChunkWritten(int32_t imageLen)
{
    PagePos += ChunkLen;
    if (PagePos > kPageSize) return ChunkEnd::Overrun;
    if (ImageOffset + PagePos != imageLen && PagePos != kPageSize) return ChunkEnd::MorePage;
    ImageOffset += PagePos;
    return ChunkEnd::PageWritten;
}

int32_t PageLoop::NextPageStart(bool keepInF) const
{
    return keepInF && ImageOffset == kKeptAreaStart ? kKeptAreaEnd : ImageOffset;
}

void PageLoop::Close(bool keepInF, int32_t imageLen)
{
    // ImageOffset is already the end of the page's data: halves go to the even number.
    PageNo = common::ToLong(ImageOffset / double(kPageSize) + image::kFirstImagePage).value_or(0);
    nextPage_ = NextPageStart(keepInF);
    closingLastPage_ = nextPage_ >= imageLen;
}

bool PageLoop::WriteAgain()
{
    ImageOffset = pageStart_;
    if (closingLastPage_) resumeAt_ = pageStart_;
    return closingLastPage_;
}

}  // namespace devlink
