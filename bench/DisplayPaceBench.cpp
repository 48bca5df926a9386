// The display read in the real window (offscreen, with the shipped protocol tables and
// the window's tick on a 16 ms timer) against devsim over a pseudo-terminal, devsim
// pacing its line at 57600 and at 9600 baud. For five seconds of reading, after one
// second to settle in, it prints how often the display grid was refreshed, the longest
// refresh, the longest tick (the window's own work on one tick, the refresh included) in
// wall time and in processor time, and the longest gap in the event loop: the longest
// time between two firings of a 5 ms timer, which is how long the window could have left
// a click or a key waiting, the machine's load included.
//
// The tables are taken from bin/ beside this program, where the build lays them out;
// devsim is looked for in TOLVEXAN_DEVSIM, then in bin/, then beside this program.

#include "BenchDevsim.h"
#include "SilentDialogs.h"
#include "common/DateText.h"
#include "link/engine/EngineState.h"
#include "link/exchange/LinkExchange.h"
#include "link/port/QtSerialPort.h"
#include "main/AppState.h"
#include "main/ViewForm.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kPortNumber = 1;
constexpr int kWarmUpMs = 1000;
constexpr int kReadingMs = 5000;
constexpr int kProbeMs = 5;

// The window, timing each refresh of its display grid.
class TimedViewForm : public mainwin::ViewForm {
public:
    using ViewForm::ViewForm;
    int refreshes = 0;
    double longestRefreshMs = 0;

    void ShowDispData() override
    {
        QElapsedTimer clock;
        clock.start();
        ViewForm::ShowDispData();
        longestRefreshMs = std::max(longestRefreshMs, clock.nsecsElapsed() / 1e6);
        ++refreshes;
    }
};

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Result {
    bool ran = false;
    int refreshes = 0;
    double seconds = 0;
    double longestRefreshMs = 0;
    double longestGapMs = 0;
    double longestTickMs = 0;
    double longestTickCpuMs = 0;  // the processor time of that thread, whatever the machine's load
};

// The tables the build lays out beside the program in bin/.
bool CopyShippedTables(const QTemporaryDir& folder)
{
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/bin/");
    for (const char* name : {"Config.For", "Display.For"})
        if (!QFile::copy(shipped + name, folder.filePath(name))) return false;
    return true;
}

Result Run(const QString& devsimPath, const QString& baud)
{
    Result result;
    QTemporaryDir program;
    QTemporaryDir ports;
    if (!CopyShippedTables(program)) return result;
    QProcess devsim;
    devsim.start(devsimPath, {"--exit-with-parent", "--link", ports.filePath(QStringLiteral("COM%1").arg(kPortNumber)),
                              "--line", baud + QStringLiteral(",n,8,1")});
    if (!devsim.waitForStarted(10000) || !devsim.waitForReadyRead(10000)) return result;

    common::AppEnvironment env;
    env.programFolder = program.path();
    env.portsFolder = ports.path();
    env.recordFolder = program.filePath(QStringLiteral("ProRecord(M0)"));
    SilentDialogs dialogs;
    mainwin::AppState state;
    devlink::QtSerialPort port(env.portsFolder, program.filePath(QStringLiteral("no-devices")));
    TimedViewForm form(env, dialogs, state, port);
    form.endProgram = [] {};
    form.Form_Load();
    // The window's tick, called by a timer of the same interval that also times it.
    form.MBTim->stop();
    QElapsedTimer tickClock;
    QTimer tick;
    tick.setInterval(devlink::kTickIntervalMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        tickClock.start();
        const double cpuAtStart = ThreadCpuMs();
        form.MBTim_Timer();
        result.longestTickMs = std::max(result.longestTickMs, tickClock.nsecsElapsed() / 1e6);
        result.longestTickCpuMs = std::max(result.longestTickCpuMs, ThreadCpuMs() - cpuAtStart);
    });
    tick.start();
    form.ComboSet[0]->setCurrentText(QStringLiteral("COM%1").arg(kPortNumber));
    form.ComboSet[1]->setCurrentText(baud);
    form.Command2->click();
    if (!port.PortOpen()) return result;

    form.MenuImg_MouseDown(5);
    form.MenuImg_MouseUp(5);  // "read display data"
    // The window's first showing and the first reads are left out of the figures.
    QTimer::singleShot(kWarmUpMs, qApp, [] { qApp->quit(); });
    qApp->exec();
    form.refreshes = 0;
    form.longestRefreshMs = 0;
    result.longestTickMs = 0;
    result.longestTickCpuMs = 0;

    QElapsedTimer clock;
    clock.start();
    qint64 lastProbe = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        result.longestGapMs = std::max(result.longestGapMs, (now - lastProbe) / 1e6);
        lastProbe = now;
    });
    probe.start(kProbeMs);
    QTimer::singleShot(kReadingMs, qApp, [] { qApp->quit(); });
    qApp->exec();
    probe.stop();
    result.seconds = clock.nsecsElapsed() / 1e9;
    result.refreshes = form.refreshes;
    result.longestRefreshMs = form.longestRefreshMs;
    result.ran = state.engine.Requested() == devlink::OpReadDisplay;
    form.EndPro_Click();
    devsim.terminate();
    devsim.waitForFinished(10000);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString devsimPath = FindDevsim();
    if (devsimPath.isEmpty()) {
        std::fprintf(stderr, "DisplayPaceBench: devsim not found (set TOLVEXAN_DEVSIM)\n");
        return 1;
    }
    std::printf("Reading the display in the window for %d s, tick %d ms (real timer), shipped tables.\n",
                kReadingMs / 1000, devlink::kTickIntervalMs);
    std::printf("Tick: the longest tick of the window's timer, the grid's refresh included; its processor\n");
    std::printf("time (cpu) is the window's own work, whatever else the machine is doing.\n");
    std::printf("Gap: the longest time between two firings of a %d ms timer in the same event loop.\n\n", kProbeMs);
    std::printf("  %-6s %10s %12s %14s %12s %12s %12s\n", "line", "refreshes", "per second", "longest fill",
                "longest tick", "tick cpu", "longest gap");
    std::printf("  %-6s %10s %12s %14s %12s %12s %12s\n", "", "", "", "ms", "ms", "ms", "ms");
    bool allRan = true;
    for (const char* baud : {"57600", "9600"}) {
        const Result r = Run(devsimPath, QString::fromLatin1(baud));
        std::printf("  %-6s %10d %12.1f %14.2f %12.2f %12.2f %12.1f  %s\n", baud, r.refreshes,
                    r.refreshes / std::max(r.seconds, 1e-9), r.longestRefreshMs, r.longestTickMs, r.longestTickCpuMs,
                    r.longestGapMs,
                    r.ran && r.refreshes > 0 ? "" : "DID NOT READ");
        std::fflush(stdout);
        allRan = allRan && r.ran && r.refreshes > 0;
    }
    return allRan ? 0 : 1;
}
