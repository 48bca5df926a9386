/*
 * Runs the devsim process for end-to-end link tests and wires the real serial port to the link
 * engine. The constructor puts a send-done counter in front of the link exchange's event handler.
 * Start launches devsim with its link, dump and record paths in the temporary folder and waits for
 * its first output line, which must be a device path. OpenPort then opens COM7 of that folder.
 * Tests advance the engine with Tick or TickUntil, can signal, stop or kill devsim, and read back
 * the request record and flash dump it leaves in the folder.
 */
#include "DevsimFixture.h"

#include "link/port/PortOpening.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace e2e {

// The port's folder comes from temp, which is built first only because temp is declared before
// port in the class.
DevsimFixture::DevsimFixture() : port(temp.path())
{
    // A send-done is counted before the event goes on to the link exchange, so sendDoneEvents
    // grows for the fixture's whole life unless a test resets it.
    port.OnComm = [this](int event) {
        if (event == devlink::ComEvSend) ++sendDoneEvents;
        link.OnComm(event);
    };
}

DevsimFixture::~DevsimFixture()
{
    // Closing can throw SerialError; it is swallowed because a throwing destructor would end the
    // program, and devsim is stopped either way.
    try {
        port.SetPortOpen(false);
    } catch (const devlink::SerialError&) {
    }
    Stop();
}

bool DevsimFixture::Start(const QStringList& options)
{
    // Each Start replaces any earlier process, so devsim can be started again after Kill.
    devsim_ = std::make_unique<QProcess>();
    devsim_->setProgram(QStringLiteral(TOLVEXAN_PROGRAM_DIR "/devsim"));
    const QString link = temp.file(QStringLiteral("COM%1").arg(kDevsimPort));
    devsim_->setArguments(QStringList{"--exit-with-parent", "--link", link, "--flash-out", FlashDumpPath(),
                                      "--record", RecordPath()} +
                          options);
    // Only stderr is forwarded; stdout stays readable because Start and Signal read devsim's lines
    // from it.
    devsim_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    devsim_->start();
    if (!devsim_->waitForStarted(10000)) {
        failure_ = "devsim did not start: " + devsim_->errorString();
        return false;
    }
    // A partial line does not end the loop; each wait for more output may take up to 10 s.
    while (!devsim_->canReadLine()) {
        if (!devsim_->waitForReadyRead(10000)) {
            failure_ = "devsim printed no device path";
            return false;
        }
    }
    const QString device = QString::fromLocal8Bit(devsim_->readLine()).trimmed();
    if (!device.startsWith('/')) {
        failure_ = "unexpected first line from devsim: " + device;
        return false;
    }
    return true;
}

void DevsimFixture::OpenPort()
{
    devlink::ApplyOpenProperties(port, kDevsimPort, QStringLiteral("57600,n,8,1"));
    // Opening only when closed lets OpenPort be called again without reopening.
    if (!port.PortOpen()) port.SetPortOpen(true);
}

void DevsimFixture::Kill()
{
    if (!devsim_) return;
    devsim_->kill();
    devsim_->waitForFinished(10000);
}

void DevsimFixture::Stop()
{
    // Terminate is asked first, and Kill follows only if devsim has not exited after 10 s.
    if (!devsim_ || devsim_->state() == QProcess::NotRunning) return;
    devsim_->terminate();
    if (!devsim_->waitForFinished(10000)) Kill();
}

bool DevsimFixture::Signal(int signal, const QString& ack)
{
    if (!devsim_ || devsim_->state() != QProcess::Running) return false;
    // The signal goes straight to devsim's process id; output lines other than `ack` are read and
    // dropped.
    if (::kill(static_cast<pid_t>(devsim_->processId()), signal) != 0) return false;
    constexpr int kAckWaitMs = 10000;  // an upper bound only: devsim acts within its 10 ms poll
    for (;;) {
        while (devsim_->canReadLine()) {
            if (QString::fromLocal8Bit(devsim_->readLine()).trimmed() == ack) return true;
        }
        if (!devsim_->waitForReadyRead(kAckWaitMs)) return false;
    }
}

QStringList DevsimFixture::RecordedRequests() const
{
    // SkipEmptyParts drops the empty piece after a trailing newline, so "01 05 ...\n01 07 ...\n"
    // gives two lines.
    return QString::fromLatin1(temp.read(RecordPath())).split('\n', Qt::SkipEmptyParts);
}

QByteArray DevsimFixture::Flash(uint32_t address, int length, const QString& boardFile) const
{
    const QByteArray dump = temp.read(boardFile.isEmpty() ? FlashDumpPath() : FlashDumpPath() + boardFile);
    // The dump's first byte is address 0x08000000, so address 0x08002000 reads from offset 0x2000.
    return dump.mid(static_cast<qsizetype>(address - 0x08000000u), length);
}

void DevsimFixture::Tick()
{
    engine.Tick();
    // Waiting one tick period lets the serial events of that tick arrive before the next engine
    // tick.
    QTest::qWait(devlink::kTickIntervalMs);
}

bool DevsimFixture::TickUntil(const std::function<bool()>& done, int maxTicks)
{
    // `done` is checked before each tick and once more after the last, so with maxTicks 400 it is
    // checked up to 401 times.
    for (int tick = 0; tick < maxTicks; ++tick) {
        if (done()) return true;
        Tick();
    }
    return done();
}

}  // namespace e2e
