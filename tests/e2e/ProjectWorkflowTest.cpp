// A day's work with the real window against the stand-in controller on a pseudo-terminal:
// the board's settings are read with the picture menu, stored into a project node, edited
// in the grid and sent to the board's RAM, where the display read finds them; the node
// still holds what was stored. A store goes only into the node whose data the window
// shows, and no write makes a project file that has gone anew.
#include "DevsimFixture.h"
#include "GridEditing.h"

#include "main/AppState.h"
#include "main/StatusBar.h"
#include "main/ViewForm.h"
#include "main/WindowTables.h"

#include "common/DateText.h"
#include "params/FlexGrid.h"
#include "params/SettingsBlock.h"
#include "project/NodeData.h"
#include "project/NodePanel.h"
#include "project/ProjectFiles.h"
#include "project/ProjectFixture.h"
#include "project/TreeOperations.h"
#include "project/TreeView.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

namespace {

constexpr int kGenerousWaitMs = 15000;  // an upper bound only; each wait ends as soon as it holds
constexpr int kDataLen = 64;
// The display block is read from just below the setting block in RAM, so the display read
// shows the board's working settings from display byte 4 on.
constexpr int kDisplayLead = 4;
constexpr int kModeRow = 1;   // block byte 32: Off, On, Auto
constexpr int kLevelRow = 2;  // block byte 40, limits 0 to 200

class ProjectWorkflowTest : public ::testing::Test {
protected:
    QString ProjectPath() const { return programFolder.file("Config.QVR"); }

    // Makes the default project anew; `addNodes` builds its tree.
    template <typename AddNodes>
    void WriteDefaultProject(AddNodes addNodes)
    {
        project::ProjectState projectState;
        project::TreeView tree;
        testsupport::ScriptedDialogs quiet;
        const project::ProjectContext ctx{projectState, tree, quiet};
        ASSERT_TRUE(project::CreateProjectFile(ctx, ProjectPath()));
        ASSERT_TRUE(project::OpenProjectFile(ctx, ProjectPath(), "locked", "Hint"));
        addNodes(ctx, tree);
    }

    // The default project with two nodes that hold no settings yet.
    void WriteDefaultProject()
    {
        WriteDefaultProject([](const project::ProjectContext& ctx, const project::TreeView& tree) {
            project::AddTopNode(ctx);
            project::AddTopNode(ctx);
            ASSERT_EQ(tree.Count(), 2);
        });
    }

    // The default project with two nodes titled "高频型 1kHz" and "标准型 50Hz", each with
    // its own valid setting block (level 1 and level 2) and order number.
    void WriteTwoProducts()
    {
        WriteDefaultProject([](const project::ProjectContext& ctx, const project::TreeView& tree) {
            params::ParamState params;
            params.ProtoInfo[0].DataLen = kDataLen;
            const char* titles[] = {"高频型 1kHz", "标准型 50Hz"};
            for (uint8_t level : {1, 2}) {
                project::AddTopNode(ctx);
                const project::TreeView::Node* node = tree.NodeAt(tree.Count());
                params.SetData = StampedBlock(level);
                const QString order = QStringLiteral("order%1").arg(level);
                ASSERT_TRUE(project::SaveNodeNotes(ctx, node, params, {"d", "p", "c", "s", order, "r"}));
                ASSERT_TRUE(project::RenameNode(ctx, node, QString::fromUtf8(titles[level - 1])));
            }
        });
    }

    // A valid setting block: Mode On and the given level.
    static common::Bytes StampedBlock(uint8_t level)
    {
        common::Bytes block(kDataLen + 1, 0);
        common::WriteLE<int32_t>(block, 20, kDataLen - 32);
        block[32] = 1;
        block[40] = level;
        params::ProtoInfoRecord info;
        info.DataLen = kDataLen;
        EXPECT_EQ(params::StampBlockCrc(block, info), 0);
        return block;
    }

    // The window on the two products, linked to the stand-in controller.
    void StartOnTwoProducts()
    {
        testmain::WriteProtocolTable(programFolder, "Config.For", kDataLen, true);
        testmain::WriteProtocolTable(programFolder, "Display.For", kDisplayLead + kDataLen);
        WriteTwoProducts();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(devsim.Start({})) << devsim.FailureReason().toStdString();
        StartWindow();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(form->TreeView->Count(), 2);
    }

    // An Edit-menu entry chosen from the tree's pop-up menu.
    void EditEntry(QAction* entry)
    {
        QTest::mouseClick(form->TreeView->viewport(), Qt::RightButton, {}, QPoint(3, 3));
        ASSERT_TRUE(form->Medite->isVisible());
        form->Medite->hide();
        entry->trigger();
    }

    // Picture-menu entry 4, answered Yes.
    void Store()
    {
        form->MenuImg[4]->setEnabled(true);
        dialogs.messageAnswers = {common::MsgResult::Yes};
        PictureEntry(4);
    }

    void TypeOrderNumber(const QString& text)
    {
        auto* box = static_cast<QLineEdit*>(form->NotesTxt[5]);
        box->clear();
        QTest::keyClicks(box, text);
    }

    QString OrderNumberOf(int node) const
    {
        const int recordNo = project::KeyToRecordNo(project::TreeView::KeyOf(form->TreeView->NodeAt(node)));
        return projecttest::ReadRecord(ProjectPath(), recordNo).Text(project::OrderNo);
    }

    // The board's stored settings: Mode On, Level 7.
    QString WriteBoardSettings()
    {
        const common::Bytes block = StampedBlock(7);
        return programFolder.write("board.bin", QByteArray(reinterpret_cast<const char*>(block.data()), kDataLen));
    }

    void StartWindow()
    {
        env.programFolder = programFolder.path();
        env.portsFolder = programFolder.file("ports");
        env.recordFolder = programFolder.file("ProRecord(M0)");
        form = std::make_unique<mainwin::ViewForm>(env, dialogs, state, devsim.port);
        form->endProgram = [] {};
        form->Form_Load();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.MessageTexts().join("; ").toStdString();
        ASSERT_TRUE(state.project.ProjectOpen);
        form->ComboSet[0]->setCurrentText(QStringLiteral("COM%1").arg(e2e::kDevsimPort));
        form->Command2->click();
        ASSERT_EQ(form->Command2->text(), "CloseUart") << dialogs.MessageTexts().join("; ").toStdString();
    }

    void TearDown() override
    {
        if (form) form->EndPro_Click();
        form.reset();
    }

    // A picture-menu entry released under the mouse.
    void PictureEntry(int entry)
    {
        QTest::mouseRelease(form->MenuImg[entry], Qt::LeftButton, {}, QPoint(2, 2));
    }

    bool WaitForResult(const QString& text)
    {
        return QTest::qWaitFor([&] { return form->SB->Panel(2) == text; }, kGenerousWaitMs);
    }

    void ClickNode(int n)
    {
        project::TreeView* tree = form->TreeView;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->NodeAt(n)).center());
    }

    QString Value(int row) const { return form->MSFG[0]->TextMatrix(row, 3); }

    void EditLevel(const QString& text) { e2e::EditValue(*form, kLevelRow, text); }

    uint8_t BoardRamSetting(int byte) const
    {
        return state.params.DispData.at(size_t(kDisplayLead + byte));
    }

    testsupport::TempFolder programFolder;
    e2e::DevsimFixture devsim;
    common::AppEnvironment env;
    testsupport::ScriptedDialogs dialogs;
    mainwin::AppState state;
    std::unique_ptr<mainwin::ViewForm> form;
};

TEST_F(ProjectWorkflowTest, SettingsTravelBetweenBoardGridAndProjectNode)
{
    testmain::WriteProtocolTable(programFolder, "Config.For", kDataLen, true);
    testmain::WriteProtocolTable(programFolder, "Display.For", kDisplayLead + kDataLen);
    WriteDefaultProject();
    ASSERT_FALSE(HasFatalFailure());
    const QString board = WriteBoardSettings();
    ASSERT_TRUE(devsim.Start({"--settings", board, "--display-addr", "2000010C"})) << devsim.FailureReason().toStdString();
    StartWindow();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->SB->Panel(1) == "Link normal-run mode"; }, kGenerousWaitMs));

    // Read the board's settings and store them into the first node.
    ClickNode(1);
    ASSERT_EQ(form->SB->Panel(2), "保存数据校验无效");
    PictureEntry(1);
    ASSERT_TRUE(WaitForResult("Successful reading data set")) << form->SB->Panel(2).toStdString();
    EXPECT_EQ(Value(kModeRow), "On");
    EXPECT_EQ(Value(kLevelRow), "7");
    dialogs.messageAnswers = {common::MsgResult::Yes};
    PictureEntry(4);
    ASSERT_EQ(form->SB->Panel(2), "全部数据已保存");
    common::Bytes stored(kDataLen + 1, 0);
    const int firstRecord = project::KeyToRecordNo(project::TreeView::KeyOf(form->TreeView->NodeAt(1)));
    projecttest::ReadRecord(ProjectPath(), firstRecord).LoadSettings(stored, kDataLen);
    EXPECT_EQ(stored[40], 7);
    EXPECT_EQ(params::CheckBlockCrc(stored, state.params.ProtoInfo[0]), 0);

    // Edit the level and send the block to the board's RAM.
    EditLevel("150");
    ASSERT_FALSE(HasFatalFailure());
    PictureEntry(2);
    ASSERT_TRUE(WaitForResult("Update the set data successfully")) << form->SB->Panel(2).toStdString();

    // The display read finds the edited block in the board's RAM.
    PictureEntry(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return BoardRamSetting(40) == 150; }, kGenerousWaitMs))
        << int(BoardRamSetting(40));
    EXPECT_EQ(BoardRamSetting(32), 1);
    common::Bytes ram(state.params.DispData.begin() + kDisplayLead, state.params.DispData.end());
    EXPECT_EQ(params::CheckBlockCrc(ram, state.params.ProtoInfo[0]), 0);

    // The node still holds what was stored; the unstored edit is gone from the grid.
    ClickNode(2);
    EXPECT_EQ(form->SB->Panel(2), "保存数据校验无效");
    EXPECT_EQ(Value(kLevelRow), "");
    ClickNode(1);
    EXPECT_EQ(form->SB->Panel(2), "成功获取保存数据");
    EXPECT_EQ(Value(kModeRow), "On");
    EXPECT_EQ(Value(kLevelRow), "7");
    EXPECT_EQ(state.engine.Requested(), devlink::OpLinkCheck);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->SB->Panel(1) == "Link normal-run mode"; }, kGenerousWaitMs));
}

// After "删除节点" the tree highlights no node: the store has no target and writes
// nothing, so the data of the deleted node cannot land in its neighbour.
TEST_F(ProjectWorkflowTest, AStoreAfterADeleteHasNoTargetAndWritesNothing)
{
    StartOnTwoProducts();
    ASSERT_FALSE(HasFatalFailure());
    ClickNode(1);
    ClickNode(2);
    ASSERT_EQ(Value(kLevelRow), "2");
    EditEntry(form->Mdelect);
    ASSERT_EQ(form->TreeView->Count(), 1);
    EXPECT_EQ(form->TreeView->SelectedItem(), nullptr);
    EXPECT_EQ(form->TreeView->currentItem(), nullptr);

    TypeOrderNumber("typed");
    const QByteArray before = programFolder.read(ProjectPath());
    dialogs.messages.clear();
    Store();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList({"确认保存新数据到数据库！", "请选择对象!"}));
    EXPECT_EQ(form->SB->Panel(2), "数据未保存");
    EXPECT_EQ(programFolder.read(ProjectPath()), before);
    EXPECT_EQ(OrderNumberOf(1), "order1");

    // Clicked, the remaining node is loaded and takes the store.
    ClickNode(1);
    EXPECT_EQ(Value(kLevelRow), "1");
    TypeOrderNumber("typed");
    Store();
    EXPECT_EQ(form->SB->Panel(2), "全部数据已保存");
    EXPECT_EQ(OrderNumberOf(1), "typed");
}

// The paste of a cut node reloads the tree: afterwards no node is highlighted and a store
// has no target, as after a delete.
TEST_F(ProjectWorkflowTest, AStoreAfterAPasteHasNoTargetUntilANodeIsClicked)
{
    StartOnTwoProducts();
    ASSERT_FALSE(HasFatalFailure());
    ClickNode(2);
    EditEntry(form->MNodeCut);
    ClickNode(1);
    EditEntry(form->MnodePast);
    ASSERT_EQ(projecttest::ViewTitles(*form->TreeView), "标准型 50Hz,高频型 1kHz");
    EXPECT_EQ(form->TreeView->SelectedItem(), nullptr);

    const QByteArray before = programFolder.read(ProjectPath());
    dialogs.messages.clear();
    Store();
    EXPECT_EQ(dialogs.MessageTexts().last(), "请选择对象!");
    EXPECT_EQ(programFolder.read(ProjectPath()), before);
}

// A node the user reaches with the arrow keys is loaded as a click loads it, so a store
// writes the data shown into the node highlighted.
TEST_F(ProjectWorkflowTest, ANodeSelectedWithTheKeysIsLoadedBeforeItIsStoredInto)
{
    StartOnTwoProducts();
    ASSERT_FALSE(HasFatalFailure());
    ClickNode(1);
    ASSERT_EQ(Value(kLevelRow), "1");
    QTest::keyClick(form->TreeView, Qt::Key_Down);
    ASSERT_EQ(form->TreeView->SelectedItem(), form->TreeView->NodeAt(2));
    EXPECT_EQ(Value(kLevelRow), "2");
    EXPECT_EQ(form->NodePanel().NoteText(5), "order2");
    TypeOrderNumber("typed");
    Store();
    EXPECT_EQ(OrderNumberOf(2), "typed");
    EXPECT_EQ(OrderNumberOf(1), "order1");
    common::Bytes stored(kDataLen + 1, 0);
    projecttest::ReadRecord(ProjectPath(), 2).LoadSettings(stored, kDataLen);
    EXPECT_EQ(stored[40], 1);  // the first node keeps its own block

    // The same for the mouse pressed on one node and released on another.
    project::TreeView* tree = form->TreeView;
    const QPoint first = tree->visualItemRect(tree->NodeAt(1)).center();
    const QPoint second = tree->visualItemRect(tree->NodeAt(2)).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, second);
    QMouseEvent drag(QEvent::MouseMove, first, tree->viewport()->mapToGlobal(first), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &drag);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, first);
    ASSERT_EQ(tree->SelectedItem(), tree->NodeAt(1));
    EXPECT_EQ(form->NodePanel().NoteText(5), "order1");
}

// Config.QVR moved away under the running tool: every writing command reports the file
// error, writes nothing and makes no new file; once the file is back it is used again.
TEST_F(ProjectWorkflowTest, AProjectFileMovedAwayIsNeverMadeAnewByAWrite)
{
    StartOnTwoProducts();
    ASSERT_FALSE(HasFatalFailure());
    ClickNode(1);
    const QString aside = programFolder.file("moved.QVR");
    ASSERT_TRUE(QFile::rename(ProjectPath(), aside));
    const QString shape = projecttest::ViewTitles(*form->TreeView);
    project::TreeView* tree = form->TreeView;

    const std::pair<const char*, std::function<void()>> commands[] = {
        {"添加目录", [&] { EditEntry(form->MAddRecord); }},
        {"添加子集", [&] { EditEntry(form->Maddsub); }},
        {"插入节点", [&] { EditEntry(form->Minsertback); }},
        {"删除节点", [&] { EditEntry(form->Mdelect); }},
        {"插入剪切", [&] {
             EditEntry(form->MNodeCut);
             tree->SetSelected(tree->NodeAt(2));
             EditEntry(form->MnodePast);
         }},
        {"collapse", [&] { tree->NodeAt(1)->setExpanded(false); }},
        {"store", [&] { Store(); }},
        {"label edit", [&] {
             tree->StartLabelEdit(tree->NodeAt(1));
             QLineEdit* editor = projecttest::OpenLabelEditor(*tree);
             ASSERT_NE(editor, nullptr);
             editor->setText("renamed");
             QTest::keyClick(editor, Qt::Key_Return);
             QApplication::processEvents();
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        tree->SetSelected(tree->NodeAt(1));
        dialogs.messages.clear();
        command();
        EXPECT_EQ(dialogs.MessageTexts().last(), "工程文件读写失败！");
        EXPECT_FALSE(dialogs.MessageTexts().contains("文件类型不匹配！"));
        EXPECT_FALSE(QFile::exists(ProjectPath()));
        EXPECT_EQ(projecttest::ViewTitles(*form->TreeView), shape);
    }
    const QByteArray kept = programFolder.read(aside);

    ASSERT_TRUE(QFile::rename(aside, ProjectPath()));
    EXPECT_EQ(programFolder.read(ProjectPath()), kept);
    dialogs.messages.clear();
    EditEntry(form->MAddRecord);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.MessageTexts().join("; ").toStdString();
    EXPECT_EQ(projecttest::FileWalker(ProjectPath()).Shape(), "2,3,4");

    // The next start takes the file.
    project::ProjectState nextState;
    project::TreeView nextTree;
    const project::ProjectContext next{nextState, nextTree, dialogs};
    EXPECT_TRUE(project::OpenDefaultProject(next, programFolder.path()));
    EXPECT_EQ(nextTree.Count(), 3);
}

}  // namespace
