#pragma once
// What programming shows on the Program/Stop button and writes into the log.

#include <QString>
#include <cstdint>

namespace devlink {

extern const char* const kProgramCaption;       // "Program"
extern const char* const kStopCaption;          // "Stop"
extern const char* const kFrameLengthErrorText; // logged when a run is refused its frame length
extern const char* const kFileOpenErrorText;    // " File open error "

// `chip` counts the boards of the run from 1.
QString DownloadingText(int32_t chip);
QString BurntText(int32_t chip, const QString& imageFile);
QString BurningFailedText(int32_t chip, int32_t pageAddr);
QString ConnectingNextChipText();

}  // namespace devlink
