#pragma once
// Where the download stands in the image: the page in hand, the chunk in hand within it,
// the page after it (with the "KeepInF" skip) and, when the image's last page has to be
// written again, where that page starts.

#include "image/ImagePreparation.h"
#include "link/exchange/Commands.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace devlink {

constexpr int32_t kPageSize = 1024;
constexpr int32_t kKeptAreaStart = 2048;  // "KeepInF": image bytes 2048..4095 are skipped
constexpr int32_t kKeptAreaEnd = 4096;

// The frame length of the text of ComboSet(5): a whole number from 1 to 1024 that divides
// 1024, so that every page ends exactly at 1024 bytes; nullopt for anything else.
std::optional<int16_t> FrameLength(const QString& text);

class PageLoop {
public:
    // What the chunk just written left.
    enum class ChunkEnd {
        MorePage,     // the page goes on with the next chunk
        PageWritten,  // the page's data is written: it is closed next
        Overrun,      // past the page's end: the page starts again from its erase
    };

    // A run starts with the frame length it was armed with; nothing of an earlier run stays.
    void NewRun(int16_t blockSize);
    // A download starts on the board: from the image's first page, forgetting whatever an
    // earlier download left, or at the resume point, keeping the rest of the download.
    void StartDownload();
    // The page at ImageOffset starts with its erase.
    void StartPage();

    // The chunk in hand starts here in the image; its length is taken from what is left.
    int32_t ChunkStart() const { return ImageOffset + PagePos; }
    void TakeChunk(int32_t imageLen);
    ChunkEnd ChunkWritten(int32_t imageLen);

    // The page is closed: its number, the page after it and whether it is the image's last.
    void Close(bool keepInF, int32_t imageLen);
    bool ClosingLastPage() const { return closingLastPage_; }
    // The page's data lies from PageStart() to ImageOffset while it is closed and checked.
    int32_t PageStart() const { return pageStart_; }
    int32_t PageLength() const { return ImageOffset - pageStart_; }
    // The page is done: the loop goes on with the page after it.
    void NextPage() { ImageOffset = nextPage_; }
    // The page is written again from its erase; the image's last page only after the
    // board on the line has shown that it is the board being burnt (true then).
    bool WriteAgain();

    bool Resuming() const { return resumeAt_.has_value(); }
    void DropResumePoint() { resumeAt_.reset(); }

    int32_t FlashBase = static_cast<int32_t>(kFlashBase);
    int32_t PageAddr = 0;
    int32_t PageNo = image::kFirstImagePage;
    int32_t PagePos = 0;      // 32-bit so that images beyond 32767 bytes are covered
    int32_t ChunkLen = 0;
    int32_t ImageOffset = 0;
    int16_t BlockSize = 0;

private:
    // Where the page after ImageOffset starts, with the "KeepInF" skip applied.
    int32_t NextPageStart(bool keepInF) const;

    int32_t pageStart_ = 0;         // image offset of the page's first byte
    int32_t nextPage_ = 0;          // where the page after it starts, decided at its close
    bool closingLastPage_ = false;  // the close in hand carries the last-page flag
    // The image's last page is to be written again from here, into the board being burnt
    // only: it is asked who it is first.
    std::optional<int32_t> resumeAt_;
};

}  // namespace devlink
