/*
 * Turns the port boxes' texts into a settings string and a port number, sets the control's
 * properties before it is opened, and finds openable ports by opening and closing each number in a
 * range.
 */
#include "link/port/PortOpening.h"

#include "common/Numbers.h"

namespace devlink {

QString ParityLetter(const QString& parityText)
{
    // The match is case-sensitive, so "none" gives "".
    if (parityText == QLatin1String("None")) return QStringLiteral("n");
    if (parityText == QLatin1String("Odd")) return QStringLiteral("o");
    if (parityText == QLatin1String("Even")) return QStringLiteral("e");
    return {};
}

QString SettingsString(const QString& baud, const QString& parity, const QString& dataBits,
                       const QString& stopBits)
{
    QString settings = baud + QLatin1Char(',');
    const QString letter = ParityLetter(parity);
    // For example, "9600", "Mark", "8", "1" gives "9600,8,1".
    if (!letter.isEmpty()) settings += letter + QLatin1Char(',');
    return settings + dataBits + QLatin1Char(',') + stopBits;
}

std::optional<int16_t> PortNumberFromText(const QString& portText)
{
    // The first three characters are skipped without being checked, so "LPT5" also gives 5.
    const QString rest = portText.mid(3);
    if (!common::IsNumeric(rest)) return std::nullopt;
    return common::ToInteger(common::ReadNumber(rest));
}

void ApplyOpenProperties(SerialPort& port, int16_t portNumber, const QString& settings)
{
    port.SetCommPort(portNumber);
    port.SetSettings(settings);
    port.SetInputMode(1);
    // In QtSerialPort, the buffer sizes throw once the port is open, so they must be set before
    // opening.
    port.SetOutBufferSize(512);
    port.ClearOutBuffer();
    // In QtSerialPort, a threshold above 0 enables the send-done event, and the RThreshold of 1
    // below enables data-received.
    port.SetSThreshold(1);
    port.ClearInBuffer();
    // In QtSerialPort, an InputLen of 0 makes Input read every byte waiting.
    port.SetInputLen(0);
    port.SetInBufferSize(1024);
    port.SetRThreshold(1);
}

QStringList DetectOpenablePorts(SerialPort& port, int first, int last)
{
    QStringList found;
    for (int number = first; number <= last; ++number) {
        try {
            // A number that SetCommPort or opening refuses throws, and the catch leaves it out of
            // the list.
            port.SetCommPort(static_cast<int16_t>(number));
            port.SetPortOpen(true);
            if (port.PortOpen()) {
                found << QStringLiteral("COM%1").arg(number);
                port.SetPortOpen(false);
            }
        } catch (const SerialError&) {
            // Missing, busy or refusing ports are simply not listed.
        }
    }
    return found;
}

}  // namespace devlink
