/*
 * Parses the "baud,parity,data,stop" text into LineSettings, throwing SerialError with the whole
 * text when any field is bad, and derives from the parsed settings how long characters take on the
 * line.
 */
#include "link/port/LineSettings.h"

#include "link/port/SerialPort.h"

#include <QStringList>
#include <cmath>

namespace devlink {
namespace {

// Marked noreturn so the field parsers can end with a call to Refuse and need no return value
// after it.
[[noreturn]] void Refuse(const QString& text)
{
    throw SerialError(("Invalid port settings: " + text).toStdString());
}

QSerialPort::Parity ParityOf(const QString& letter, const QString& text)
{
    if (letter.size() == 1) {
        // Only a one-character field is looked at. A character outside Latin-1 becomes 0 and falls
        // to the default case, which refuses the text.
        switch (letter.at(0).toLower().toLatin1()) {
        case 'n': return QSerialPort::NoParity;
        case 'e': return QSerialPort::EvenParity;
        case 'o': return QSerialPort::OddParity;
        case 'm': return QSerialPort::MarkParity;
        case 's': return QSerialPort::SpaceParity;
        default: break;
        }
    }
    Refuse(text);
}

QSerialPort::DataBits DataBitsOf(const QString& field, const QString& text)
{
    bool ok = false;
    const int bits = field.toInt(&ok);
    if (!ok || bits < 5 || bits > 8) Refuse(text);
    // The cast holds because QSerialPort's Data5 to Data8 equal their bit counts.
    return static_cast<QSerialPort::DataBits>(bits);
}

QSerialPort::StopBits StopBitsOf(const QString& field, const QString& text)
{
    // Fields are trimmed before they get here, so blanks are allowed, but "1.0" or "2.0" is
    // refused.
    if (field == QLatin1String("1")) return QSerialPort::OneStop;
    if (field == QLatin1String("1.5")) return QSerialPort::OneAndHalfStop;
    if (field == QLatin1String("2")) return QSerialPort::TwoStop;
    Refuse(text);
}

}  // namespace

LineSettings ParseLineSettings(const QString& text)
{
    QStringList fields = text.split(QLatin1Char(','));
    // Exactly four fields are needed, so "9600,8,1", which has no parity letter, is refused.
    if (fields.size() != 4) Refuse(text);
    for (QString& field : fields) field = field.trimmed();
    LineSettings settings;
    bool ok = false;
    settings.baudRate = fields[0].toInt(&ok);
    // A zero or negative rate is refused, which keeps WireTime from dividing by zero.
    if (!ok || settings.baudRate <= 0) Refuse(text);
    settings.parity = ParityOf(fields[1], text);
    settings.dataBits = DataBitsOf(fields[2], text);
    settings.stopBits = StopBitsOf(fields[3], text);
    return settings;
}

double BitsPerCharacter(const LineSettings& settings)
{
    const double parity = settings.parity == QSerialPort::NoParity ? 0 : 1;
    double stop = 1;
    if (settings.stopBits == QSerialPort::OneAndHalfStop) stop = 1.5;
    if (settings.stopBits == QSerialPort::TwoStop) stop = 2;
    // For example, "9600,e,8,1" gives 1 + 8 + 1 + 1 = 11 bits.
    return 1 + static_cast<int>(settings.dataBits) + parity + stop;
}

std::chrono::nanoseconds WireTime(size_t bytes, const LineSettings& settings)
{
    // For example, 10 bytes at 9600,n,8,1 take 10 × 10 / 9600 s, which rounds up to 10416667 ns.
    const double seconds = static_cast<double>(bytes) * BitsPerCharacter(settings) / settings.baudRate;
    return std::chrono::nanoseconds(static_cast<int64_t>(std::ceil(seconds * 1e9)));
}

}  // namespace devlink
