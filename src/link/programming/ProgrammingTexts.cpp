/*
 * Builds the fixed button captions and log lines of chip programming. Chip numbers are written in
 * decimal, and a failed page's address as "0x" followed by eight upper-case hex digits.
 */
#include "link/programming/ProgrammingTexts.h"

namespace devlink {
namespace {

QString FlashAddressText(int32_t address)
{
    // The cast to uint32_t makes a negative address print as its 32-bit pattern rather than with a
    // minus sign. Page 4096 shows as "0x00001000".
    return QStringLiteral("0x") + QString::number(static_cast<uint32_t>(address), 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

}  // namespace

const char* const kProgramCaption = "Program";
const char* const kStopCaption = "Stop";
const char* const kFrameLengthErrorText = " Frame length error";
const char* const kFileOpenErrorText = " File open error ";

QString DownloadingText(int32_t chip)
{
    return QStringLiteral(" Downloading the：") + QString::number(chip) + QStringLiteral(" (chip)");
}

QString BurntText(int32_t chip, const QString& imageFile)
{
    return QStringLiteral(" Has been successfully burning：") + QString::number(chip) + QStringLiteral(" (chip) ") + imageFile;
}

QString BurningFailedText(int32_t chip, int32_t pageAddr)
{
    return QStringLiteral(" Burning failed：") + QString::number(chip) + QStringLiteral(" (chip) page ") +
           FlashAddressText(pageAddr);
}

QString ConnectingNextChipText() { return QStringLiteral(" Connecting the next chip..."); }

}  // namespace devlink
