/*
 * Simulates a device controller that answers protocol requests: Handle reads the command byte at
 * index 1 and passes the frame to one handler, and each handler returns a reply that starts with
 * kFrameAddr and the echoed command. The state shared between handlers is mode_ (run or download),
 * the open page (openPage_ and pageBuffer_), memory_ and displayCount_. Programming has to happen
 * in order: EnterDownload, then ErasePage to open a page, then WriteChunk for each chunk, then
 * ClosePage. ControllerOptions changes how these steps behave, for example by buffering a page
 * until it closes, comparing bytes before a write, or forcing worn bits to stay at 1.
 */
#include "Controller.h"

#include "link/exchange/Commands.h"

namespace devsim {

using namespace devlink;

namespace {

constexpr uint8_t kOk = 0x00;
constexpr uint8_t kRefused = 0x01;
constexpr uint8_t kBytesDiffer = 0x02;  // 07 over bytes that are neither erased nor equal
constexpr uint32_t kSettingsPagesSize = 2 * kPageSize;  // flash pages 10 and 11

// The reply has three bytes: the frame address, the echoed command and the status. No CRC is added
// here.
common::Bytes Status(uint8_t cmd, uint8_t status) { return {kFrameAddr, cmd, status}; }

// A field that cannot be read from the frame counts as 0, so a short request gives zero values
// instead of failing.
uint32_t Field32(const common::Bytes& frame, long at) { return common::ReadLE<uint32_t>(frame, at).value_or(0); }
uint16_t Field16(const common::Bytes& frame, long at) { return common::ReadLE<uint16_t>(frame, at).value_or(0); }

}  // namespace

Controller::Controller(ControllerOptions options) : options_(std::move(options)) {}

// Copies kBootSettingsCopy bytes of stored settings from flash into settings RAM. If the flash
// read fails, RAM is left as it was.
void Controller::Boot()
{
    if (auto stored = memory_.Read(kSettingsFlashAddr, kBootSettingsCopy)) memory_.Write(kSettingsRamAddr, *stored);
}

// Everything except flash and RAM goes back to its starting state: run mode, no open page, and
// settings reloaded from flash.
void Controller::PowerCycle()
{
    mode_ = ModeRun;
    openPage_.reset();
    Boot();
}

// Models a fresh board. Worn bits are cleared, memory is made blank, and the display counter is
// reset. The last chip ID byte goes up by one, wrapping from 0xFF to 0x00. The power cycle that
// follows makes Boot read settings from the blank flash.
void Controller::ReplaceBoard()
{
    options_.wornBits.clear();
    if (options_.chipId) options_.chipId->back() = static_cast<uint8_t>(options_.chipId->back() + 1);
    memory_ = MemoryMap();
    displayCount_ = 0;
    PowerCycle();
}

std::optional<common::Bytes> Controller::Handle(const common::Bytes& request)
{
    // Both flags are cleared on every request, so after Handle they describe only this request.
    pageJustClosed_ = false;
    imageJustFinished_ = false;
    // at() throws std::out_of_range when the request has fewer than two bytes.
    const uint8_t cmd = request.at(1);
    // A refused command is answered before dispatch, so it never changes any state.
    if (options_.refused.count(cmd)) return Status(cmd, kRefused);
    switch (cmd) {
    case CmdLinkQuery: return LinkQuery();
    case CmdHandshake: return Handshake();
    case CmdEnterDownload: return EnterDownload();
    case CmdErasePage: return ErasePage(request);
    case CmdWriteChunk: return WriteChunk(request);
    case CmdClosePage: return ClosePage(request);
    case CmdEraseSettings: return EraseSettings();
    case CmdReadMemory: return ReadMemory(request);
    case CmdWriteSettings: return WriteSettings(request);
    case CmdQueryDisplay: return QueryDisplay();
    default: return Status(cmd, kRefused);
    }
}

common::Bytes Controller::LinkQuery() const { return Status(CmdLinkQuery, mode_); }

common::Bytes Controller::Handshake() const
{
    // Without a chip ID the reply is status 00. With one, it is status 01 followed by the ID
    // bytes.
    if (!options_.chipId) return Status(CmdHandshake, 0x00);
    common::Bytes reply = Status(CmdHandshake, 0x01);
    reply.insert(reply.end(), options_.chipId->begin(), options_.chipId->end());
    return reply;
}

common::Bytes Controller::EnterDownload()
{
    // Entering download mode closes any open page, so the host has to erase a page again before
    // sending chunks.
    mode_ = ModeDownload;
    openPage_.reset();
    return Status(CmdEnterDownload, kOk);
}

// 05: 00, page address (32-bit), page number.
common::Bytes Controller::ErasePage(const common::Bytes& request)
{
    // The address sits at offset 3, after the 00 byte. It counts as aligned when its distance from
    // kFlashStart is a whole number of pages.
    const uint32_t address = Field32(request, 3);
    const bool aligned = (address - kFlashStart) % kPageSize == 0;
    if (mode_ != ModeDownload || !aligned || !memory_.EraseFlash(address, kPageSize)) {
        // Every failure closes the open page as well, so later chunks are refused until an erase
        // succeeds.
        openPage_.reset();
        return Status(CmdErasePage, kRefused);
    }
    openPage_ = address;
    // The buffer starts out erased (0xFF). In flash-at-close mode, bytes that no chunk touched are
    // therefore programmed as erased.
    pageBuffer_.assign(kPageSize, 0xFF);
    return Status(CmdErasePage, kOk);
}

// 07: 00, position in the page (16-bit), length (16-bit), data.
common::Bytes Controller::WriteChunk(const common::Bytes& request)
{
    const uint16_t position = Field16(request, 3);
    const uint16_t length = Field16(request, 5);
    // The sum is computed in int, so uint16 values cannot wrap. For example, 0xFFF0 + 0x20 gives
    // 0x10010, which is above kPageSize and is refused.
    if (mode_ != ModeDownload || !openPage_ || position + length > kPageSize)
        return Status(CmdWriteChunk, kRefused);
    const common::Bytes data(request.begin() + 7, request.begin() + 7 + length);
    if (options_.compareBeforeWrite) {
        // The bytes being compared against are the page buffer when flash-at-close is set, and the
        // current flash contents otherwise.
        const auto target = options_.flashAtClose
                                ? std::optional(common::Bytes(pageBuffer_.begin() + position,
                                                              pageBuffer_.begin() + position + length))
                                : memory_.Read(*openPage_ + position, length);
        // If the target cannot be read, the chunk is treated as a mismatch. In either case nothing
        // is written.
        if (!target || !WritableOver(*target, data)) return Status(CmdWriteChunk, kBytesDiffer);
    }
    if (options_.flashAtClose) {
        // The chunk goes only into the buffer, and flash stays erased until ClosePage programs the
        // whole page.
        std::copy(data.begin(), data.end(), pageBuffer_.begin() + position);
        return Status(CmdWriteChunk, kOk);
    }
    // Otherwise the chunk is programmed at once, with worn bits applied by ProgramFlash.
    return Status(CmdWriteChunk, ProgramFlash(*openPage_ + position, data) ? kOk : kRefused);
}

// 09: flag (A7 on the image's last page), image offset (32-bit), page number.
common::Bytes Controller::ClosePage(const common::Bytes& request)
{
    if (mode_ != ModeDownload || !openPage_) return Status(CmdClosePage, kRefused);
    // If programming the buffered page fails, the page stays open and the reply is a refusal.
    if (options_.flashAtClose && !ProgramFlash(*openPage_, pageBuffer_)) return Status(CmdClosePage, kRefused);
    openPage_.reset();
    pageJustClosed_ = true;
    // The flag at byte 2 marks the image's last page.
    if (request.at(2) == kLastPageFlag) {
        if (!options_.staysInDownload) mode_ = ModeRun;  // the new program starts
        imageJustFinished_ = true;
    }
    return Status(CmdClosePage, kOk);
}

// Each data byte must land on an erased (0xFF) byte or on an equal byte. For example, target FF 12
// with data 34 12 passes, but target 12 with data 34 fails. Only data.size() bytes are checked.
bool Controller::WritableOver(const common::Bytes& target, const common::Bytes& data)
{
    for (size_t i = 0; i < data.size(); ++i)
        if (target[i] != 0xFF && target[i] != data[i]) return false;
    return true;
}

common::Bytes Controller::EraseSettings()
{
    // The reply is kOk whatever EraseFlash returns.
    memory_.EraseFlash(kSettingsFlashAddr, kSettingsPagesSize);
    return Status(CmdEraseSettings, kOk);
}

// F4: address (32-bit), length (16-bit). Reply: address, length, the bytes read.
std::optional<common::Bytes> Controller::ReadMemory(const common::Bytes& request)
{
    // The download-mode policy decides the outcome: Silent sends no reply at all (nullopt), and
    // Refuses sends status 01.
    if (mode_ == ModeDownload && options_.readInDownload == ReadInDownload::Silent) return std::nullopt;
    if (mode_ == ModeDownload && options_.readInDownload == ReadInDownload::Refuses)
        return Status(CmdReadMemory, kRefused);
    const uint32_t address = Field32(request, 2);
    const uint16_t length = Field16(request, 6);
    // This tests overlap with the 4-byte display block, and the block advances before the read so
    // the read sees the new values. For example, with displayAddr 0x20000400, a read at 0x200003FE
    // with length 4 ends at 0x20000402, which overlaps the block.
    if (address < options_.displayAddr + 4 && address + length > options_.displayAddr) AdvanceDisplay();
    common::Bytes reply{kFrameAddr, CmdReadMemory};
    // The reply echoes the six bytes holding the address and length.
    reply.insert(reply.end(), request.begin() + 2, request.begin() + 8);
    // If the memory cannot be read, the reply carries only the header and the echo.
    if (auto data = memory_.Read(address, length)) reply.insert(reply.end(), data->begin(), data->end());
    return reply;
}

// F5: RAM address (32-bit), length (16-bit), flag (AA: store in flash too), data.
common::Bytes Controller::WriteSettings(const common::Bytes& request)
{
    const uint32_t address = Field32(request, 2);
    const uint16_t length = Field16(request, 6);
    // The data starts at offset 9, just after the flag byte at offset 8.
    const common::Bytes data(request.begin() + 9, request.begin() + 9 + length);
    bool stored = memory_.Write(address, data);
    if (stored && request.at(8) == kSaveSettingsFlag) {
        // The flash copy always goes to the start of the settings page, whatever RAM address was
        // written. Only one page is erased first.
        stored = memory_.EraseFlash(kSettingsFlashAddr, kPageSize) && ProgramFlash(kSettingsFlashAddr, data);
    }
    return Status(CmdWriteSettings, stored ? kOk : kRefused);
}

// Worn bits are ORed into each byte inside the range. For example, with a cell at address+3 and
// mask 0x80, data byte 0x12 is written as 0x92.
bool Controller::ProgramFlash(uint32_t address, const common::Bytes& data)
{
    common::Bytes cells = data;
    for (const auto& [cell, bits] : options_.wornBits)
        if (cell >= address && cell - address < cells.size()) cells[cell - address] |= bits;
    return memory_.Write(address, cells);
}

// FF: the display block's address in bytes 2..5.
common::Bytes Controller::QueryDisplay() const
{
    // The reply has no status byte. Bytes 2..5 hold displayAddr in little-endian order.
    common::Bytes reply{kFrameAddr, CmdQueryDisplay, 0, 0, 0, 0};
    common::WriteLE<uint32_t>(reply, 2, options_.displayAddr);
    return reply;
}

// The running board's values change between reads: a counter and three times it.
void Controller::AdvanceDisplay()
{
    // The block holds two little-endian 16-bit values: the counter and three times the counter,
    // cut to 16 bits. A count of 3 gives 03 00 09 00, and a count of 30000 gives 90000 mod 65536,
    // which is 24464.
    ++displayCount_;
    common::Bytes values;
    common::AppendLE<uint16_t>(values, displayCount_);
    common::AppendLE<uint16_t>(values, static_cast<uint16_t>(displayCount_ * 3));
    memory_.Write(options_.displayAddr, values);
}

}  // namespace devsim
