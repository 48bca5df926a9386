/*
 * Builds the main window and tears it down. Construction sets replaceable defaults for ending the
 * program and reading the window frame, then builds the layout and menus, connects handlers and
 * wires the subsystems last. Destruction stops the timer and port callback, then detaches and
 * deletes the event filters.
 */
#include "main/ViewForm.h"

#include "image/ImageFileCommands.h"
#include "link/engine/LinkEngine.h"
#include "link/exchange/LinkExchange.h"
#include "link/programming/ChipProgrammer.h"
#include "link/programming/ProgramButtons.h"
#include "main/DisabledTipFilter.h"
#include "main/HintFilter.h"
#include "params/GridEditor.h"
#include "project/NodePanel.h"
#include "project/TreeCommands.h"

#include <QCoreApplication>
#include <QTimer>

namespace mainwin {

ViewForm::ViewForm(common::AppEnvironment& env, common::Dialogs& dialogs, AppState& state,
                   devlink::SerialPort& port, QWidget* parent)
    : QMainWindow(parent), env_(env), dialogs_(dialogs), state_(state), MBMC_(port)
{
    // Exit code 0 ends the event loop that RunProgram returns from.
    endProgram = [] { QCoreApplication::exit(0); };
    frameMargins = [this] { return WindowFrame(); };
    BuildLayout();
    BuildMenus();
    ConnectMenus();
    ConnectPortHandlers();
    ConnectPictureMenu();
    // Wiring comes after every control and menu exists.
    WireSubsystems();
}

ViewForm::~ViewForm()
{
    // Stopping the timer and clearing the port callback first keeps ticks and port events from
    // reaching a window that is being destroyed.
    MBTim->stop();
    MBMC_.OnComm = nullptr;
    // The controls' event filters are taken off before the controls go, so that no filter
    // sees a control that is half destroyed.
    const QList<QObject*> filters{static_cast<QObject*>(treeCommands_), nodePanel_, gridEditor_,
                                  pictureMouse_, hints_, disabledTips_};
    for (QObject* filter : filters) {
        removeEventFilter(filter);
        for (QWidget* control : findChildren<QWidget*>()) control->removeEventFilter(filter);
    }
    // The six filter objects are deleted only after the window and every child control have
    // dropped them.
    qDeleteAll(filters);
}

}  // namespace mainwin
