// The other subsystems joined to the window's controls: the link engine and its timer,
// chip programming and its buttons, the project tree and node panel.
#include "main/ViewForm.h"

#include "main/StatusBar.h"

#include "common/DateText.h"
#include "image/ImageFileCommands.h"
#include "link/engine/LinkEngine.h"
#include "link/exchange/LinkExchange.h"
#include "link/port/SerialPort.h"
#include "link/programming/ChipProgrammer.h"
#include "link/programming/ProgramButtons.h"
#include "params/FlexGrid.h"
#include "params/GridEditor.h"
#include "project/NodePanel.h"
#include "project/ProjectFiles.h"
#include "project/TreeCommands.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace mainwin {

// The order matters: WireLink creates link_ and engine_, and WireProgramming dereferences both
// when it builds the programmer and hands it to the engine. The later steps use only state_,
// dialogs_, env_ and the form's widgets.
void ViewForm::WireSubsystems()
{
    WireLink();
    WireProgramming();
    WireGridEditor();
    WireProject();
    WireHiddenFileCommands();
}

void ViewForm::WireLink()
{
    link_ = std::make_unique<devlink::LinkExchange>(MBMC_);
    engine_ = std::make_unique<devlink::LinkEngine>(*link_, state_.engine, state_.params, *this);
    // Every comm event from MBMC_ passes through this handler. A lost port goes to PortLost and
    // never reaches the exchange; every other event is handed on to link_->OnComm.
    MBMC_.OnComm = [this](int commEvent) {
        if (commEvent == devlink::ComEvPortLost)
            PortLost();
        else
            link_->OnComm(commEvent);
    };

    // The timer starts only after engine_ exists, so each timeout can call engine_->Tick without a
    // check. The tick period is whatever devlink::kTickIntervalMs holds.
    MBTim->setInterval(devlink::kTickIntervalMs);
    connect(MBTim, &QTimer::timeout, this, [this] { MBTim_Timer(); });
    MBTim->start();
}

void ViewForm::MBTim_Timer() { engine_->Tick(); }

void ViewForm::WireProgramming()
{
    // The programmer shares state_.engine, link_ and state_.image with the engine. The engine is
    // given the pointer from get(), while programmer_ keeps owning the object.
    programmer_ = std::make_unique<devlink::ChipProgrammer>(state_.engine, *link_, state_.image, *this);
    engine_->SetProgramOperation(programmer_.get());
    programButtons_ = std::make_unique<devlink::ProgramButtons>(
        state_.engine, *programmer_, state_.image, state_.params, MBMC_, *this, dialogs_, env_);
    // Both button slots forward to programButtons_, which is created just above, so it exists
    // before either lambda can run.
    connect(Command3, &QPushButton::clicked, this, [this] { programButtons_->Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { programButtons_->Command4_Click(); });
}

void ViewForm::WireGridEditor()
{
    // The editor works on the setting grid, the display grid, the InPutTxt_0 text box and the
    // value list. It reports back only through the two callbacks: hints go to status panel 3, and
    // the store entry is switched on through SetMenuImg4Enabled(true).
    params::GridEditorControls controls;
    controls.settingGrid = MSFG[0];
    controls.displayGrid = MSFG[1];
    controls.editor = InPutTxt_0;
    controls.valueList = MSFGList;
    controls.mainWindow = this;
    params::GridEditorCallbacks callbacks;
    callbacks.setHintText = [this](const QString& text) { SB->SetPanel(3, text); };
    callbacks.enableStoreMenu = [this] { SetMenuImg4Enabled(true); };
    gridEditor_ = new params::GridEditor(controls, state_.params, dialogs_, callbacks, this);
}

void ViewForm::WireProject()
{
    // The node panel and the tree commands both act on TreeView, and both get MNodeCut. The panel
    // shares MSFG[0] with the grid editor and refills it through ShowSetData.
    project::NodePanelWidgets panelWidgets;
    panelWidgets.tree = TreeView;
    panelWidgets.notes = NotesTxt;
    panelWidgets.settingGrid = MSFG[0];
    panelWidgets.MNodeCut = MNodeCut;
    panelWidgets.Mcopydata = Mcopydata;
    panelWidgets.MPaseteData = MPaseteData;
    project::NodePanelCallbacks panelCallbacks;
    // Results go to status panel 2. Hints go to panel 3, the same panel the grid editor and the
    // tree commands write their hints to.
    panelCallbacks.setResultPanel = [this](const QString& text) { SB->SetPanel(2, text); };
    panelCallbacks.setHintPanel = [this](const QString& text) { SB->SetPanel(3, text); };
    panelCallbacks.enableStoreEntry = [this](bool enabled) { SetMenuImg4Enabled(enabled); };
    panelCallbacks.fillSettingGrid = [this] { ShowSetData(); };
    panelCallbacks.raiseSettingGrid = [this] { BringGridToFront(0); };
    nodePanel_ = new project::NodePanel(panelWidgets, panelCallbacks, state_.params, state_.engine,
                                        state_.project, dialogs_, this);

    project::TreeCommandWidgets treeWidgets;
    treeWidgets.tree = TreeView;
    treeWidgets.Medite = Medite;
    treeWidgets.MAddRecord = MAddRecord;
    treeWidgets.Maddsub = Maddsub;
    treeWidgets.Minsertback = Minsertback;
    treeWidgets.Mdelect = Mdelect;
    treeWidgets.MNodeCut = MNodeCut;
    treeWidgets.MnodePast = MnodePast;
    project::TreeCommandCallbacks treeCallbacks;
    treeCallbacks.setHintPanel = [this](const QString& text) { SB->SetPanel(3, text); };
    // Tree commands hide only the value editor, through HideGridEditor below.
    treeCallbacks.hideGridEditor = [this] { HideGridEditor(); };
    treeCommands_ = new project::TreeCommands(treeWidgets, treeCallbacks, state_.project, dialogs_, this);
}

// The File menu's project and image entries are hidden and nothing shows them; they are
// wired all the same.
void ViewForm::WireHiddenFileCommands()
{
    // The image commands get the program folder from env_, and every message they produce is
    // passed to AppendLog.
    imageFileCommands_ = std::make_unique<image::ImageFileCommands>(
        state_.image, state_.engine.ImageInfo, state_.params, dialogs_, env_.programFolder,
        [this](const QString& message) { AppendLog(message); });
    connect(SavePro, &QAction::triggered, this, [this] {
        // The options are gathered each time the entry fires, so the current set, the order number
        // and the date from env_.now() are the values at the time of the click.
        image::PrepareOptions options;
        options.CurrSet = CurrSet();
        options.OrderID = OrderNumber();
        options.today = env_.now().date();
        imageFileCommands_->SavePro_Click(options);
    });
    connect(MCompFile, &QAction::triggered, this, [this] { imageFileCommands_->MCompFile_Click(); });

    // projectCommand turns a free function taking a ProjectContext into a slot. Each trigger
    // builds a fresh context from state_.project, the tree and dialogs_, and the node panel's
    // notes are cleared only when the command returns true.
    auto projectCommand = [this](bool (*command)(const project::ProjectContext&)) {
        return [this, command] {
            const project::ProjectContext context{state_.project, *TreeView, dialogs_};
            if (command(context)) ClearNodePanel();
        };
    };
    connect(CreatNewPro, &QAction::triggered, this, projectCommand(&project::CreatNewPro_Click));
    connect(OpenPro, &QAction::triggered, this, projectCommand(&project::OpenPro_Click));
}


// Called after a project command reports success, from the slots built in WireHiddenFileCommands.
void ViewForm::ClearNodePanel() { nodePanel_->ClearNotes(); }

// The mouse over the tree hides the value editor only; an open value list stays.
void ViewForm::HideGridEditor() { InPutTxt_0->setVisible(false); }

}  // namespace mainwin
