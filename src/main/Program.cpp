/*
 * Sets up the program's folders, then creates the state, dialogs, serial port and main window in
 * that order, and runs the Qt event loop until the window ends it.
 */
#include "main/Program.h"

#include "main/AppState.h"
#include "main/ViewForm.h"

#include "common/DateText.h"
#include "common/QtDialogs.h"
#include "link/port/QtSerialPort.h"

#include <QApplication>
#include <QDir>

namespace mainwin {

common::AppEnvironment ProgramEnvironment()
{
    common::AppEnvironment env;
    env.programFolder = QCoreApplication::applicationDirPath();
    // The port settings are kept in a folder beside the executable.
    env.portsFolder = env.programFolder + QStringLiteral("/ports");
#ifdef Q_OS_WIN
    // On Windows the record folder is a fixed drive path; elsewhere it lies under the user's home.
    env.recordFolder = QStringLiteral("D:/ProRecord(M0)");
#else
    env.recordFolder = QDir::homePath() + QStringLiteral("/ProRecord(M0)");
#endif
    return env;
}

int RunProgram(QApplication& app)
{
    common::AppEnvironment env = ProgramEnvironment();
    AppState state;  // SetData 0..60 and DispData 0..72 until the tables are parsed
    common::QtDialogs dialogs;
    devlink::QtSerialPort port(env.portsFolder);
    ViewForm window(env, dialogs, state, port);
    // The dialogs are given the window as parent only once it exists, since the window takes the
    // dialogs in its constructor.
    dialogs.SetParent(&window);
    // Form_Load fills and shows the window before the event loop starts.
    window.Form_Load();
    return app.exec();
}

}  // namespace mainwin
