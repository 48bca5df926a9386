// The default project in the real window: node clicks while the controller is read, the
// node panel's stores and their byte limits, data copy and paste, the picture menu's store
// entry, and the tree's pop-up menu.
#include "main/WindowLinkFixture.h"

#include "main/StatusBar.h"

#include "link/exchange/Commands.h"
#include "params/FlexGrid.h"
#include "params/GridColors.h"
#include "project/NodeData.h"
#include "project/NodePanel.h"
#include "project/ProjectFiles.h"
#include "project/ProjectFixture.h"
#include "project/TreeOperations.h"
#include "project/TreeView.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

namespace testmain {
namespace {

using common::MsgResult;
using project::TreeView;

// Block length used for Config.For and for every stored block. Blocks carry one extra spare byte,
// so the byte vectors are kDataLen + 1 long.
constexpr int kDataLen = 64;

// One node to write into the default project: its six texts, its setting block and where it hangs
// in the tree.
struct NodeContent {
    project::NodeTexts texts;
    common::Bytes block;  // kDataLen + 1 bytes
    int parent = 0;       // 0: a top-level node; n: a child of the n-th node written
};

// Writes a project file beside the program before the window starts, then drives the real window
// with mouse clicks, menu entries and the scripted port.
class WindowProjectTest : public WindowLinkFixture {
protected:
    // StartWindow checks that the window opens this file at start-up exactly when the file exists.
    QString ProjectPath() const { return programFolder.file("Config.QVR"); }

    // The default project beside the program, written before the window starts.
    void WriteDefaultProject(const std::vector<NodeContent>& nodes)
    {
        // A separate state, tree and dialog sink build the file, so the window's own state is
        // untouched until it loads.
        project::ProjectState projectState;
        TreeView tree;
        testsupport::ScriptedDialogs quiet;
        const project::ProjectContext ctx{projectState, tree, quiet};
        ASSERT_TRUE(project::CreateProjectFile(ctx, ProjectPath()));
        ASSERT_TRUE(project::OpenProjectFile(ctx, ProjectPath(), "locked", "Hint"));
        quiet.messages.clear();  // the new project is empty
        params::ParamState params;
        // SaveNodeNotes takes the block from this ParamState, whose first protocol record is given
        // the same length as every node's block.
        params.ProtoInfo[0].DataLen = kDataLen;
        std::vector<TreeView::Node*> written;
        for (const NodeContent& node : nodes) {
            // parent counts from 1 over the nodes already written, so it must name an earlier
            // entry; at() throws on an index that is out of range.
            if (node.parent > 0) {
                tree.SetSelected(written.at(size_t(node.parent) - 1));
                project::AddChildNode(ctx);
            } else {
                project::AddTopNode(ctx);
            }
            // NodeAt counts from 1, as Node(n) does in the tests, so NodeAt(Count()) is the
            // highest position in the tree.
            written.push_back(tree.NodeAt(tree.Count()));
            // The block is placed in SetData, where the save picks it up together with the texts.
            params.SetData = node.block;
            ASSERT_TRUE(project::SaveNodeNotes(ctx, written.back(), params, node.texts));
        }
        // Any message raised while writing fails the test and shows all the texts joined.
        ASSERT_TRUE(quiet.messages.empty()) << quiet.MessageTexts().join("; ").toStdString();
    }

    // Three top-level nodes: A with a valid block (Auto, 9), B never stored (all zeros),
    // C with a valid block (Off, 50).
    void StartWithThreeNodes()
    {
        // A and C carry mode/level pairs (2,9) and (0,50). B's all-zero block is reported as
        // failing its check when clicked, as the first test shows.
        WriteDefaultProject({{TextsOf("A"), ValidBlock(2, 9)},
                             {TextsOf("B"), common::Bytes(kDataLen + 1, 0)},
                             {TextsOf("C"), ValidBlock(0, 50)}});
        // A fatal failure inside a helper only returns from that helper, so the caller checks
        // before going on.
        ASSERT_FALSE(HasFatalFailure());
        StartWindow();
        ASSERT_EQ(form->TreeView->Count(), 3);
    }

    void StartWindow()
    {
        // Config.For gets kDataLen to match the stored blocks. Display.For gets 72, the length of
        // the display read scripted below.
        WriteProtocolTable(programFolder, "Config.For", kDataLen, true);
        WriteProtocolTable(programFolder, "Display.For", 72);
        Load(false);
        // Start-up messages are cleared so that each test sees only the messages its own actions
        // raise.
        ASSERT_EQ(state.project.ProjectOpen, QFile::exists(ProjectPath()));
        dialogs.messages.clear();
    }

    static project::NodeTexts TextsOf(const QString& name)
    {
        // Each name gives six distinct texts in NodeTexts order, which the tests compare with
        // boxes 1 to 6.
        return {"描述" + name, "/bin/" + name + ".BIN", "cfg" + name, "disp" + name, "order" + name, "rem" + name};
    }

    static common::Bytes ValidBlock(uint8_t mode, uint8_t level)
    {
        // The block is stamped once for its length field, then bytes 32 and 40 are set and the CRC
        // is stamped again so it covers them. The grid shows byte 32 in row 1 (2 as "Auto", 0 as
        // "Off") and byte 40 in row 2.
        common::Bytes block = StampedBlock(kDataLen);
        block[32] = mode;
        block[40] = level;
        params::ProtoInfoRecord info;
        info.DataLen = kDataLen;
        params::StampBlockCrc(block, info);
        return block;
    }

    TreeView::Node* Node(int n) const { return form->TreeView->NodeAt(n); }
    // Goes from a tree position through the node's key to a record number, so the tests can read
    // records straight from the file.
    int RecordOf(int n) const { return project::KeyToRecordNo(TreeView::KeyOf(Node(n))); }
    project::ProjectRecord Record(int n) const { return projecttest::ReadRecord(ProjectPath(), RecordOf(n)); }

    void ClickNode(int n)
    {
        TreeView* tree = form->TreeView;
        // Clicks the centre of the node's row, so the window's own click handling runs as it does
        // for a user.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(Node(n)).center());
    }

    void RightClickTree()
    {
        QTest::mouseClick(form->TreeView->viewport(), Qt::RightButton, {}, QPoint(3, 3));
    }

    // Boxes 1 to 6 show the node's texts. Box 0 is not one of them and is expected to be cleared
    // by a node click.
    QString Box(int box) const { return form->NodePanel().NoteText(box); }

    QStringList ValueColumn() const
    {
        QStringList values;
        // Starts at row 1, skipping row 0, and reads column 3, the same value column that
        // DoubleClickValue targets.
        for (int row = 1; row < form->MSFG[0]->Rows(); ++row) values << form->MSFG[0]->TextMatrix(row, 3);
        return values;
    }

    bool SettingGridInFront() const
    {
        // Both grids share a parent, and a later index among its children means the setting grid
        // was raised above the display grid.
        const auto siblings = form->MSFG[0]->parentWidget()->children();
        return siblings.indexOf(form->MSFG[0]) > siblings.indexOf(form->MSFG[1]);
    }

    // The controller runs: the display block at 0x20000400, polls in run mode.
    void StartTheDisplayRead()
    {
        // The display query answers with a status of 0 and the address bytes. Memory reads get 72
        // bytes of 0x05, matching Display.For. Every other command gets status 2.
        port.responder = [](const common::Bytes& frame) {
            switch (CommandOf(frame)) {
            case devlink::CmdQueryDisplay: return Reply({0x01, devlink::CmdQueryDisplay, 0x00, 0x04, 0x00, 0x20});
            case devlink::CmdReadMemory: return ReadReply(frame, common::Bytes(72, 0x05));
            default: return StatusReply(CommandOf(frame), 2);
            }
        };
        OpenThePort();
        // MenuImg[5] starts the display read. Two frames, the query and then the memory read, must
        // go out before the status reports the data set read and the display grid is still in
        // front.
        Click(form->MenuImg[5]);
        RunExchanges(2);
        ASSERT_EQ(form->SB->Panel(2), "Successful reading data set");
        ASSERT_FALSE(SettingGridInFront());
    }

    void StoreWithThePictureMenu()
    {
        // The store entry is enabled by hand, since a node click alone leaves it disabled. The Yes
        // answers the confirmation message.
        form->MenuImg[4]->setEnabled(true);
        dialogs.messageAnswers = {MsgResult::Yes};
        Click(form->MenuImg[4]);
    }
};

// While the display read polls, clicking never-stored node B must not disturb the read: the engine
// keeps OpReadDisplay and the next exchange is another memory read.
TEST_F(WindowProjectTest, ANeverStoredNodeClickedDuringTheDisplayReadShowsItsTextsOnly)
{
    StartWithThreeNodes();
    ASSERT_FALSE(HasFatalFailure());
    StartTheDisplayRead();
    // Old content is written into the value column and box 0 first, to show that the click clears
    // it rather than leaving it.
    form->MSFG[0]->SetTextMatrix(1, 3, "On");
    form->NodePanel().SetNoteText(0, "scratch");

    ClickNode(2);
    const project::NodeTexts b = TextsOf("B");
    for (int box = 1; box <= 6; ++box) EXPECT_EQ(Box(box), b[size_t(box) - 1]);
    EXPECT_EQ(Box(0), "");
    EXPECT_EQ(ValueColumn(), QStringList(form->MSFG[0]->Rows() - 1, QString()));
    EXPECT_EQ(form->SB->Panel(2), "保存数据校验无效");
    EXPECT_FALSE(SettingGridInFront());
    EXPECT_EQ(state.engine.Requested(), devlink::OpReadDisplay);
    EXPECT_FALSE(form->MenuImg[4]->isEnabled());
    RunExchanges();
    EXPECT_EQ(CommandOf(port.written.back()), devlink::CmdReadMemory);
}

// A stored node's click brings the setting grid to the front with its values. The next frame is a
// link query rather than another memory read.
TEST_F(WindowProjectTest, AStoredNodeClickedDuringTheDisplayReadShowsItsValuesAndPollingResumes)
{
    StartWithThreeNodes();
    ASSERT_FALSE(HasFatalFailure());
    StartTheDisplayRead();

    ClickNode(1);
    EXPECT_EQ(form->SB->Panel(2), "成功获取保存数据");
    EXPECT_EQ(form->MSFG[0]->TextMatrix(1, 3), "Auto");
    EXPECT_EQ(form->MSFG[0]->TextMatrix(2, 3), "9");
    EXPECT_TRUE(SettingGridInFront());
    EXPECT_EQ(Box(1), "描述A");
    EXPECT_FALSE(form->MenuImg[4]->isEnabled());  // a click alone leaves nothing to store
    RunExchanges();
    EXPECT_EQ(CommandOf(port.written.back()), devlink::CmdLinkQuery);
}

// Typing 100 into the level changes SetData[40] and shows the cell in red. The remark is edited as
// well, and together they enable the store entry.
TEST_F(WindowProjectTest, EditsThatWereNotStoredAreLostOnTheNextNodeClick)
{
    StartWithThreeNodes();
    ASSERT_FALSE(HasFatalFailure());
    ClickNode(1);
    DoubleClickValue(2);
    ASSERT_TRUE(form->InPutTxt_0->isVisible());
    QTest::keyClicks(form->InPutTxt_0, "100");
    QTest::keyClick(form->InPutTxt_0, Qt::Key_Return);
    ASSERT_EQ(state.params.SetData[40], 100);
    auto* remark = static_cast<QLineEdit*>(form->NotesTxt[6]);
    remark->clear();
    QTest::keyClicks(remark, "changed");
    EXPECT_TRUE(form->MenuImg[4]->isEnabled());

    // CellForeColor reads the current cell, so row 2 is selected, and after clicking C the column
    // is set again as well.
    form->MSFG[0]->SetRow(2);
    ASSERT_EQ(form->MSFG[0]->CellForeColor(), params::RGB(250, 0, 0));
    ClickNode(3);
    form->MSFG[0]->SetRow(2);
    form->MSFG[0]->SetCol(3);
    EXPECT_EQ(form->MSFG[0]->CellForeColor(), params::RGB(0, 0, 0));
    // Back on A, the file's 9 and "remA" return, because the edits lived only in the window and
    // the record never changed.
    ClickNode(1);
    EXPECT_EQ(form->MSFG[0]->TextMatrix(2, 3), "9");
    EXPECT_EQ(state.params.SetData[40], 9);
    EXPECT_EQ(Box(6), "remA");
    EXPECT_EQ(Record(1).Text(project::RemarkInfo), "remA");
}

// A 250-character path is stored as its first 200 characters. The box keeps the whole text until
// the node is clicked again and refilled from the record.
TEST_F(WindowProjectTest, StoredTextsAndLabelsAreCutToTheirFieldsButShownWhole)
{
    StartWithThreeNodes();
    ASSERT_FALSE(HasFatalFailure());
    ClickNode(1);
    const QString longPath = "/" + QString(249, QLatin1Char('p'));
    static_cast<QLineEdit*>(form->NotesTxt[2])->setText(longPath);
    StoreWithThePictureMenu();
    EXPECT_EQ(form->SB->Panel(2), "全部数据已保存");
    EXPECT_EQ(Record(1).Text(project::ProgramFile), longPath.left(200));
    EXPECT_EQ(Box(2), longPath);
    ClickNode(1);
    EXPECT_EQ(Box(2), longPath.left(200));

    // 25 two-byte characters: 50 bytes, of which the title keeps 40.
    const QString longLabel = QString(25, QChar(0x6807));
    // The label is edited in the tree's own editor, which Return commits. processEvents runs any
    // queued handling before the record is read.
    form->TreeView->SetSelected(Node(2));
    form->TreeView->StartLabelEdit(Node(2));
    auto* editor = form->TreeView->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(longLabel);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The record keeps 20 characters (40 bytes). The tree shows the whole label until it is
    // reloaded from the file.
    EXPECT_EQ(Record(2).Text(project::Title), longLabel.left(20));
    EXPECT_EQ(TreeView::NodeText(Node(2)), longLabel);
    const project::ProjectContext ctx{state.project, *form->TreeView, dialogs};
    ASSERT_EQ(project::LoadProjectTree(ctx, ProjectPath()), 0);
    EXPECT_EQ(TreeView::NodeText(Node(2)), longLabel.left(20));
}

// The label editor opened with F2 on a clicked node, its text deleted: Escape keeps the
// title, Enter stores the empty label.
TEST_F(WindowProjectTest, AnEmptiedLabelIsStoredButEscapeKeepsTheTitle)
{
    StartWithThreeNodes();
    ASSERT_FALSE(HasFatalFailure());
    const QString title = Record(2).Text(project::Title);
    ASSERT_FALSE(title.isEmpty());
    ClickNode(2);
    // Opens the editor with F2 on the clicked node, selects and deletes all of its text, and then
    // ends with the given key.
    const auto emptyTheLabel = [&](Qt::Key endingKey) {
        QTest::keyClick(form->TreeView, Qt::Key_F2);
        QLineEdit* editor = projecttest::OpenLabelEditor(*form->TreeView);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        ASSERT_EQ(editor->text(), QString());
        QTest::keyClick(editor, endingKey);
        QApplication::processEvents();
    };

    // After Escape, both the record and the node text keep the original title.
    emptyTheLabel(Qt::Key_Escape);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Record(2).Text(project::Title), title);
    EXPECT_EQ(TreeView::NodeText(Node(2)), title);

    // Return stores the empty title, and a reload keeps it empty. Node 1's title still matches its
    // record.
    emptyTheLabel(Qt::Key_Return);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Record(2).Text(project::Title), QString());
    EXPECT_EQ(TreeView::NodeText(Node(2)), QString());
    const project::ProjectContext ctx{state.project, *form->TreeView, dialogs};
    ASSERT_EQ(project::LoadProjectTree(ctx, ProjectPath()), 0);
    EXPECT_EQ(TreeView::NodeText(Node(2)), QString());
    EXPECT_EQ(TreeView::NodeText(Node(1)), Record(1).Text(project::Title));
}

// Paste is disabled until something is copied. Pasting A onto C changes only the window: the
// values, an enabled store entry and a disabled paste, with the file unchanged. Only the store
// writes A's bytes, and it keeps C's texts.
TEST_F(WindowProjectTest, PastedDataReachesAnotherNodeOnlyWhenStoredAndPastesOnce)
{
    StartWithThreeNodes();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(form->MPaseteData->isEnabled());
    ClickNode(1);
    form->Mcopydata->trigger();
    EXPECT_TRUE(form->MPaseteData->isEnabled());
    ClickNode(3);
    EXPECT_EQ(form->MSFG[0]->TextMatrix(1, 3), "Off");
    const QByteArray before = programFolder.read(ProjectPath());

    form->MPaseteData->trigger();
    EXPECT_EQ(form->SB->Panel(2), "成功获取保存数据");
    EXPECT_EQ(form->MSFG[0]->TextMatrix(1, 3), "Auto");
    EXPECT_EQ(form->MSFG[0]->TextMatrix(2, 3), "9");
    EXPECT_TRUE(form->MenuImg[4]->isEnabled());
    EXPECT_FALSE(form->MPaseteData->isEnabled());
    EXPECT_EQ(programFolder.read(ProjectPath()), before);

    StoreWithThePictureMenu();
    common::Bytes stored(kDataLen + 1, 0);
    Record(3).LoadSettings(stored, kDataLen);
    EXPECT_EQ(stored[32], 2);
    EXPECT_EQ(stored[40], 9);
    EXPECT_EQ(Record(3).Text(project::Description), "描述C");
}

// With no node selected, the confirmed store shows a second message and writes nothing. The status
// reads not saved, and the entry stays enabled.
TEST_F(WindowProjectTest, DuringProgrammingOnlyTheStoreEntryActs)
{
    StartWithThreeNodes();
    ASSERT_FALSE(HasFatalFailure());

    // No node selected: the store says so and writes nothing.
    const QByteArray untouched = programFolder.read(ProjectPath());
    StoreWithThePictureMenu();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList({"确认保存新数据到数据库！", "请选择对象!"}));
    EXPECT_EQ(programFolder.read(ProjectPath()), untouched);
    EXPECT_EQ(form->SB->Panel(2), "数据未保存");
    EXPECT_TRUE(form->MenuImg[4]->isEnabled());

    ClickNode(1);
    // With OpProgram requested and the port open, each other picture entry is clicked with Yes
    // ready, and none of them changes the request.
    state.engine.Request(devlink::OpProgram);
    port.open = true;
    dialogs.messageAnswers = {MsgResult::Yes};
    for (int entry : {0, 1, 2, 3, 5, 6}) Click(form->MenuImg[entry]);
    EXPECT_EQ(state.engine.Requested(), devlink::OpProgram);

    // The store entry still works during programming: it writes the new remark and leaves the
    // request as OpProgram.
    static_cast<QLineEdit*>(form->NotesTxt[6])->setText("R9");
    StoreWithThePictureMenu();
    EXPECT_EQ(form->SB->Panel(2), "全部数据已保存");
    EXPECT_EQ(Record(1).Text(project::RemarkInfo), "R9");
    EXPECT_EQ(state.engine.Requested(), devlink::OpProgram);
}

// Without a project the pop-up stays hidden, and Minsertback, enabled beforehand, ends disabled.
TEST_F(WindowProjectTest, ThePopupNeedsAProjectAndOffersNodeEntriesOnlyWithNodes)
{
    StartWindow();  // no default project
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(state.project.ProjectOpen);
    form->Minsertback->setEnabled(true);
    RightClickTree();
    EXPECT_FALSE(form->Medite->isVisible());
    EXPECT_FALSE(form->Minsertback->isEnabled());
}

// On an empty project the pop-up shows with insert and delete disabled, and both are enabled once
// a node exists. hide() closes the menu before the next action.
TEST_F(WindowProjectTest, ThePopupOnAnEmptyProjectAddsTheFirstNode)
{
    WriteDefaultProject({});
    ASSERT_FALSE(HasFatalFailure());
    StartWindow();
    ASSERT_TRUE(state.project.ProjectOpen);
    RightClickTree();
    EXPECT_TRUE(form->Medite->isVisible());
    EXPECT_FALSE(form->Minsertback->isEnabled());
    EXPECT_FALSE(form->Mdelect->isEnabled());
    form->Medite->hide();
    form->MAddRecord->trigger();
    EXPECT_EQ(form->TreeView->Count(), 1);
    RightClickTree();
    EXPECT_TRUE(form->Minsertback->isEnabled());
    EXPECT_TRUE(form->Mdelect->isEnabled());
    form->Medite->hide();
}

TEST_F(WindowProjectTest, ExpandedStatesSurviveAReload)
{
    // A1 hangs under the first node written, so the top node has a child to expand.
    WriteDefaultProject({{TextsOf("A"), ValidBlock(1, 1)}, {TextsOf("A1"), ValidBlock(1, 2), 1}});
    ASSERT_FALSE(HasFatalFailure());
    StartWindow();
    ASSERT_FALSE(HasFatalFailure());
    const project::ProjectContext ctx{state.project, *form->TreeView, dialogs};
    auto* parent = form->TreeView->topLevelItem(0);
    // Each round sets the state and reloads from the file. It then fetches the top item again,
    // because the reload may replace it.
    for (bool expanded : {true, false}) {
        SCOPED_TRACE(expanded);
        parent->setExpanded(expanded);
        ASSERT_EQ(project::LoadProjectTree(ctx, ProjectPath()), 0);
        parent = form->TreeView->topLevelItem(0);
        EXPECT_EQ(parent->isExpanded(), expanded);
    }
}

TEST_F(WindowProjectTest, CutMovesANodeBeforeTheSelectedOneUnlessAnotherEditDropsTheMark)
{
    StartWithThreeNodes();
    ASSERT_FALSE(HasFatalFailure());
    // ViewShape writes each node's key with its children in parentheses. The three nodes carry
    // keys 2, 3 and 4, and the new child gets 5.
    EXPECT_EQ(projecttest::ViewShape(*form->TreeView), "2,3,4");

    ClickNode(1);
    form->MNodeCut->trigger();
    EXPECT_TRUE(form->MnodePast->isEnabled());
    form->Maddsub->trigger();  // a new child of the first node drops the cut
    EXPECT_FALSE(form->MnodePast->isEnabled());
    EXPECT_EQ(projecttest::ViewShape(*form->TreeView), "2(5),3,4");

    // Key 2 is cut and pasted on key 4, so it moves with its child to just before key 4. Paste is
    // then disabled, and the reload shows the same shape, so the move reached the file.
    form->TreeView->SetSelected(form->TreeView->NodeByKey(project::NodeKey(2)));
    form->MNodeCut->trigger();
    form->TreeView->SetSelected(form->TreeView->NodeByKey(project::NodeKey(4)));
    form->MnodePast->trigger();
    EXPECT_FALSE(form->MnodePast->isEnabled());
    EXPECT_EQ(projecttest::ViewShape(*form->TreeView), "3,2(5),4");
    const project::ProjectContext ctx{state.project, *form->TreeView, dialogs};
    ASSERT_EQ(project::LoadProjectTree(ctx, ProjectPath()), 0);
    EXPECT_EQ(projecttest::ViewShape(*form->TreeView), "3,2(5),4");
}

}  // namespace
}  // namespace testmain
