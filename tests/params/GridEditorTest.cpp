/*
 * Drives the grid editor from outside, the way a user would: each test double-clicks, types, picks
 * list entries or turns the wheel over real widgets in a shown window, then checks the widgets,
 * the parameter bytes and the scripted dialogs. The Editing fixture builds one setting grid and
 * one display grid at the same place, a hidden line editor and a hidden choice list, all children
 * of a host window. It then hands them, with a parameter table and a data buffer, to a GridEditor
 * whose callbacks record hints and store-menu enablings. Table rows are chosen so that each kind
 * of row can be reached: typed with two limits, typed with one limit, typed with limits wider than
 * its byte, and list rows near the top and near the bottom.
 */
#include "params/GridEditor.h"

#include "RowRecords.h"
#include "params/GridColors.h"
#include "support/ScriptedDialogs.h"

#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using paramtest::MakeRow;
using params::FlexGrid;
using params::GridEditor;
using params::RGB;
using params::TwipsToPixels;

namespace {

// Row height in the grid's own units (the same ones as SetLeft and SetHeight); the list tests
// derive expected sizes from it, e.g. three entries give 3 * 300 + 20 = 920.
constexpr int kRowHeight = 300;

// The main window: counts the wheel events that reach it.
class HostWindow : public QWidget {
public:
    // Read by the wheel tests to see whether an event the editor handled was still passed on to
    // the window.
    int wheelEvents = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheelEvents;
        // Accepting stops the event here, so every count is for an event that reached this window
        // and went no further.
        event->accept();
    }
};

// Thirty rows of 300 in a 3000-high grid give a grid that scrolls. The wheel-paging and
// scroll-cancel tests need that. Column 3 is the value column, and its 1200 is the width the list
// is expected to take.
void SetUpSettingLikeGrid(FlexGrid* grid, const QString& hint)
{
    grid->SetRows(30);
    grid->SetCols(4);
    grid->SetLeft(150);
    grid->SetTop(150);
    grid->SetWidth(4500);
    grid->SetHeight(3000);
    grid->SetColWidth(0, 500);
    grid->SetColWidth(1, 1500);
    grid->SetColWidth(2, 600);
    grid->SetColWidth(3, 1200);
    for (int r = 0; r < grid->Rows(); ++r) grid->SetRowHeight(r, kRowHeight);
    grid->SetToolTipText(hint);
}

// Member order matters: gridEditor is destroyed first, before state, dialogs and host, and host
// deletes the grids, editor and list it parents, so the editor never outlives what it points to.
struct Editing : ::testing::Test {
    HostWindow host;
    FlexGrid* grid = new FlexGrid(&host);
    FlexGrid* displayGrid = new FlexGrid(&host);
    QLineEdit* editor = new QLineEdit(&host);
    FlexGrid* list = new FlexGrid(&host);
    params::ParamState state;
    testsupport::ScriptedDialogs dialogs;
    QStringList hints;
    int menuEnabled = 0;
    std::unique_ptr<GridEditor> gridEditor;

    void SetUp() override
    {
        host.resize(600, 400);
        SetUpSettingLikeGrid(displayGrid, QStringLiteral("显示参数"));
        SetUpSettingLikeGrid(grid, QStringLiteral("设置参数"));
        list->SetFixedRows(0);
        list->SetFixedCols(0);
        list->SetCols(1);
        list->hide();
        editor->hide();
        grid->raise();  // the setting grid in front of the display grid at the same place

        // SetData is 65 bytes and SetTable has 31 records, index 0 unused to match the fixed row.
        // Offsets are one-based, so offset 33 is SetData[32]. Row 1 is typed with limits 0 and
        // 100. Row 2 is a list of three choices. Row 3 has a single limit. Row 4 allows up to 1000
        // in one byte. Row 9 is a list near the bottom.
        state.SetData.assign(65, 0);
        state.SetTable.assign(31, params::NewProtoRow());
        state.SetTable[1] = MakeRow({.offset = 33, .options = "0||100"});
        state.SetTable[2] = MakeRow({.offset = 34, .isList = 1, .options = "Off||On||", .optionValues = "0||1||2"});
        state.SetTable[3] = MakeRow({.offset = 35, .options = "100"});
        state.SetTable[4] = MakeRow({.offset = 36, .options = "0||1000"});
        state.SetTable[9] = MakeRow({.offset = 37, .isList = 1, .options = "A||B||C", .optionValues = "0||1||2"});
        // Offset 34 of the list row holds 1, the value of "On", matching the text its cell is
        // given below.
        state.SetData[33] = 1;
        grid->SetTextMatrix(1, 3, "5.0");
        grid->SetTextMatrix(2, 3, "On");
        grid->SetTextMatrix(9, 3, "A");
        // The current cell is set so the background colour lands on row 1, column 3; the editor is
        // expected to copy it.
        grid->SetRow(1);
        grid->SetCol(3);
        grid->SetCellBackColor(RGB(10, 20, 30));

        // Created only after the widgets and table are ready; the callbacks just record, so tests
        // can count hints and store-menu enablings.
        gridEditor = std::make_unique<GridEditor>(
            params::GridEditorControls{grid, displayGrid, editor, list, &host}, state, dialogs,
            params::GridEditorCallbacks{[this](const QString& text) { hints << text; }, [this] { ++menuEnabled; }});
        host.show();
        // Activated at once rather than waited for: a wait bounded by the clock fails
        // when a loaded machine stalls the process past it.
        QApplication::setActiveWindow(&host);
        // Focus checks in the tests need an active window, so a failure here stops the test before
        // any of them run.
        ASSERT_TRUE(host.isActiveWindow());
    }

    // Found by the grid's own positions, which also place the fixed cells.
    QPoint CellCentre(FlexGrid* g, int row, int col) const
    {
        // Left, Top, ColPos and RowPos are in the grid's units and converted to pixels, while
        // column and row sizes are already pixels. The result is a point in host coordinates, the
        // coordinates DoubleClick uses.
        return QPoint(TwipsToPixels(g->Left() + g->ColPos(col)) + g->columnWidth(col) / 2,
                      TwipsToPixels(g->Top() + g->RowPos(row)) + g->rowHeight(row) / 2);
    }

    QRect CellRectInHost(int row, int col) const
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, col));
        // The editor is a child of the host, so the cell's viewport rectangle is moved into host
        // coordinates before geometries are compared.
        return QRect(grid->viewport()->mapTo(&host, cell.topLeft()), cell.size());
    }

    void DoubleClick(FlexGrid* g, int row, int col)
    {
        // Sent to the host's window, not to a grid, so the click lands on whichever grid is raised
        // at that point. That is why a test raises the display grid before clicking it.
        QTest::mouseDClick(host.windowHandle(), Qt::LeftButton, {}, CellCentre(g, row, col));
    }

    void ClickListEntry(int entry)
    {
        // Each list entry is one row in column 0; its visual centre is clicked in the list's
        // viewport.
        const QPoint at = list->visualRect(list->model()->index(entry, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    void TypeAndEnter(const QString& text)
    {
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    void Wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at(10, 10);
        // A delta of 120 is one notch of a standard wheel; negative values turn downward.
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        // Delivered as from the platform (sendEvent would make it a synthetic one), so it goes
        // on to the parents that the widget under the mouse leaves it to.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(target, &wheel);
        // Lets any work the wheel event queued run before the test reads the grid's row.
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(Editing, DoubleClickOpensOnlyOnAValueCellOfTheSettingGrid)
{
    // The double-click lands on row 0, yet the current row stays 1 and no editor opens.
    DoubleClick(grid, 0, 3);  // the fixed row: its cells never become current
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_FALSE(editor->isVisible());
    // Column 2 becomes current, but only column 3 holds values, so nothing opens.
    DoubleClick(grid, 1, 2);
    EXPECT_EQ(grid->Col(), 2);
    // With the display grid on top, the double-click reaches it, and its cells open neither editor
    // nor list.
    displayGrid->raise();
    DoubleClick(displayGrid, 1, 3);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(list->isVisible());
}

TEST_F(Editing, RowsWithoutATableRecordOpenNothing)
{
    // Only records 0 and 1 remain, so grid row 5 has no record to look up.
    state.SetTable.resize(2);  // the grid has more rows than the table describes
    DoubleClick(grid, 5, 3);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(list->isVisible());
    state.SetTable.clear();  // no table loaded at all
    DoubleClick(grid, 1, 3);
    EXPECT_FALSE(editor->isVisible());
    // An empty table is passed over without any message.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Editing, RowPlacedBeyondTheSettingBlockOpensNothing)
{
    state.SetTable[1].Offset = 66;  // byte 65: one past the 65-byte buffer
    state.SetTable[2].Offset = 66;
    // Each refused row gives one message, so two clicks give exactly two, and the cell keeps its
    // text.
    DoubleClick(grid, 1, 3);
    DoubleClick(grid, 2, 3);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(list->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("解析协议错误！"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("警告！"));
    EXPECT_EQ(grid->TextMatrix(1, 3), "5.0");
}

// The editor covers the cell exactly, in host pixels, starts with the cell's text all selected and
// takes the focus and the cell's background colour.
TEST_F(Editing, TypedRowOpensOverTheCellWithItsTextSelected)
{
    DoubleClick(grid, 1, 3);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(gridEditor->EditRow(), 1);
    EXPECT_EQ(gridEditor->EditCol(), 3);
    EXPECT_EQ(editor->geometry().topLeft(), CellRectInHost(1, 3).topLeft());
    EXPECT_EQ(editor->geometry().size(), QSize(grid->columnWidth(3), grid->rowHeight(1)));
    EXPECT_EQ(editor->text(), "5.0");
    EXPECT_EQ(editor->selectedText(), "5.0");
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(10, 20, 30));
    EXPECT_FALSE(list->isVisible());
}

TEST_F(Editing, ChangedTextCommitsRedAndEnablesTheStoreMenu)
{
    // "5" differs from the cell's "5.0", so the commit is a change: red text, one menu enabling,
    // the byte at offset 33 set, and focus back on the grid.
    DoubleClick(grid, 1, 3);
    TypeAndEnter("5");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(grid->TextMatrix(1, 3), "5");
    EXPECT_EQ(grid->CellForeColor(), RGB(250, 0, 0));
    EXPECT_EQ(menuEnabled, 1);
    EXPECT_EQ(state.SetData[32], 5);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_TRUE(dialogs.messages.empty());

    // The cell now holds "5", so committing "5" again changes nothing: black text and no second
    // enabling.
    DoubleClick(grid, 1, 3);
    TypeAndEnter("5");
    EXPECT_EQ(grid->CellForeColor(), RGB(0, 0, 0));
    EXPECT_EQ(menuEnabled, 1);
}

TEST_F(Editing, BothLimitsAreAcceptedAndValuesBeyondShowTheRange)
{
    // Both limits are inclusive: 100 and 0 are each stored without a message.
    DoubleClick(grid, 1, 3);
    TypeAndEnter("100");
    EXPECT_EQ(state.SetData[32], 100);
    DoubleClick(grid, 1, 3);
    TypeAndEnter("0");
    EXPECT_EQ(state.SetData[32], 0);
    EXPECT_TRUE(dialogs.messages.empty());

    DoubleClick(grid, 1, 3);
    // 100.5 is over the upper limit. The message names the row's range and ends in 54 blanks; the
    // editor stays open with the text reselected, and byte and cell keep the last commit, 0.
    TypeAndEnter("100.5");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("设置超出范围，有效范围：0-100") + QString(54, ' '));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("提示！"));
    EXPECT_EQ(dialogs.messages[0].icon, common::MsgIcon::Exclamation);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->selectedText(), "100.5");
    EXPECT_EQ(state.SetData[32], 0);
    EXPECT_EQ(grid->TextMatrix(1, 3), "0");
}

TEST_F(Editing, KeyFilterPassesDigitsPointAndBackspaceOnly)
{
    DoubleClick(grid, 1, 3);
    // With the cursor at the end, none of the minus, comma, blank, letters or escape character are
    // inserted; Escape and Ctrl+V change nothing either.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "-, aZ\x1b");
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "5.0");
    // Digits and points pass: "5.0" becomes "5.01.2", and Backspace removes the 2.
    QTest::keyClicks(editor, "1.2");
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), "5.01.");
    QTest::keyClick(editor, Qt::Key_Home);
    // Delete at the start also passes, taking off the 5.
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), ".01.");
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(Editing, EnterWithoutANumberStaysOpenSilently)
{
    DoubleClick(grid, 1, 3);
    // Backspace on the fully selected text empties it; Enter on empty text neither closes nor
    // reports.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
    // Two points make no number, so the same silent refusal applies and the text is reselected.
    TypeAndEnter("1.2.3");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->selectedText(), "1.2.3");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(state.SetData[32], 0);
}

TEST_F(Editing, RowWithoutTwoLimitsCannotBeCommitted)
{
    // Row 3's options hold one value, so there is no range to check against; the commit is refused
    // with a message and the byte stays 0.
    DoubleClick(grid, 3, 3);
    TypeAndEnter("7");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("解析协议错误！"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("警告！"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(state.SetData[34], 0);
}

TEST_F(Editing, ValueInsideTheLimitsButBeyondItsFieldIsRefused)
{
    DoubleClick(grid, 4, 3);
    // 300 is inside 0 to 1000 but does not fit one byte, so the message gives 0-255 without the
    // trailing blanks. Nothing is stored and the menu is not enabled.
    TypeAndEnter("300");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("设置超出范围，有效范围：0-255"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("提示！"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->selectedText(), "300");
    EXPECT_EQ(state.SetData[35], 0);
    EXPECT_EQ(menuEnabled, 0);
}

TEST_F(Editing, ListRowOffersItsChoicesBelowTheCell)
{
    // A list row opens the list, not the editor, and focus stays on the grid.
    DoubleClick(grid, 2, 3);
    ASSERT_TRUE(list->isVisible());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(grid->hasFocus());
    // "Off||On||" splits into three choices, the last one empty.
    ASSERT_EQ(list->Rows(), 3);
    EXPECT_EQ(list->TextMatrix(0, 0), "Off");
    EXPECT_EQ(list->TextMatrix(1, 0), "On");
    EXPECT_EQ(list->TextMatrix(2, 0), "");
    // Height is three rows plus 20; width is the value column's 1200.
    EXPECT_EQ(list->Height(), 3 * kRowHeight + 20);
    EXPECT_EQ(list->Width(), 1200);
    EXPECT_EQ(list->ColWidth(0), 1200);
    const int editorTop = grid->Top() + grid->RowPos(2);
    EXPECT_EQ(list->Left(), grid->Left() + grid->ColPos(3));
    // The list opens downward from the cell's top plus one row height, less 20, so it overlaps the
    // cell's bottom edge by 20.
    EXPECT_EQ(list->Top(), editorTop + kRowHeight - 20);
    for (int i = 0; i < 3; ++i) {
        list->SetRow(i);
        // Every entry gets the same background colour and the grid's row height.
        EXPECT_EQ(list->CellBackColor(), RGB(150, 100, 100));
        EXPECT_EQ(list->RowHeight(i), kRowHeight);
    }
}

TEST_F(Editing, ChoosingTheShownEntryColoursBlackAndAnotherRed)
{
    // The cell starts red, so the first pick shows that choosing the text already shown resets it
    // to black.
    grid->SetCellForeColor(RGB(250, 0, 0));
    DoubleClick(grid, 2, 3);
    // "On" equals the cell's text: black, no enabling, byte still 1.
    ClickListEntry(1);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(grid->TextMatrix(2, 3), "On");
    EXPECT_EQ(grid->CellForeColor(), RGB(0, 0, 0));
    EXPECT_EQ(menuEnabled, 0);
    EXPECT_EQ(state.SetData[33], 1);
    EXPECT_TRUE(grid->hasFocus());

    DoubleClick(grid, 2, 3);
    // "Off" is a change: red, one enabling, and the byte takes Off's value, 0.
    ClickListEntry(0);
    EXPECT_EQ(grid->TextMatrix(2, 3), "Off");
    EXPECT_EQ(grid->CellForeColor(), RGB(250, 0, 0));
    EXPECT_EQ(menuEnabled, 1);
    EXPECT_EQ(state.SetData[33], 0);

    // The empty last choice is contained in every name: it stores entry 0's value.
    state.SetData[33] = 2;
    DoubleClick(grid, 2, 3);
    ClickListEntry(2);
    EXPECT_EQ(grid->TextMatrix(2, 3), "");
    EXPECT_EQ(state.SetData[33], 0);
}

TEST_F(Editing, ListNearTheBottomOpensUpward)
{
    DoubleClick(grid, 9, 3);
    ASSERT_TRUE(list->isVisible());
    // editorTop is in grid units. The assertion checks the precondition that a downward list would
    // pass the grid's bottom.
    const int editorTop = grid->Top() + grid->RowPos(9);
    ASSERT_GT(list->Height(), grid->Height() - editorTop);
    // Opening upward puts the list's bottom 20 below the cell's top. For example, with the cell's
    // top at 2850, the top is 2850 - 920 + 20 = 1950.
    EXPECT_EQ(list->Top(), editorTop - list->Height() + 20);
}

TEST_F(Editing, ClickOrScrollOnEitherGridCancels)
{
    DoubleClick(grid, 1, 3);
    // A single click on another setting-grid cell closes the open editor.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(5, 1)).center());
    EXPECT_FALSE(editor->isVisible());

    DoubleClick(grid, 2, 3);
    ASSERT_TRUE(list->isVisible());
    // Scrolling the setting grid hides an open list.
    grid->verticalScrollBar()->setValue(3);
    EXPECT_FALSE(list->isVisible());

    grid->verticalScrollBar()->setValue(0);
    DoubleClick(grid, 1, 3);
    // The display grid's click and scroll signals cancel the same way.
    emit displayGrid->Click();
    EXPECT_FALSE(editor->isVisible());
    DoubleClick(grid, 2, 3);
    emit displayGrid->Scroll();
    EXPECT_FALSE(list->isVisible());
    // None of the cancels stored anything: both bytes keep their starting values.
    EXPECT_EQ(state.SetData[32], 0);
    EXPECT_EQ(state.SetData[33], 1);
}

TEST_F(Editing, MouseOverAGridCopiesItsHint)
{
    const auto moveOver = [](QWidget* target) {
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), target->mapToGlobal(QPointF(20, 20)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    };
    // A move over each viewport passes that grid's tooltip text to the hint callback, in order.
    moveOver(grid->viewport());
    moveOver(displayGrid->viewport());
    EXPECT_EQ(hints, (QStringList{QStringLiteral("设置参数"), QStringLiteral("显示参数")}));
}

TEST_F(Editing, SingleBareWheelNotchesPageTheFocusedSettingGrid)
{
    grid->SetRow(1);
    grid->SetFocus();
    ASSERT_TRUE(gridEditor->WheelHookInstalled());
    // One bare downward notch pages the focused grid well past row 1, and the host still counts
    // the event.
    Wheel(grid->viewport(), -120);
    const int pagedDown = grid->Row();
    EXPECT_GT(pagedDown, 5);
    EXPECT_EQ(host.wheelEvents, 1);

    // Two notches, half a notch, an upward pair and modified notches do not page; each still
    // reaches the host, giving six in all.
    for (int delta : {-240, -60, 120 * 2})
        Wheel(grid->viewport(), delta);
    Wheel(grid->viewport(), -120, Qt::ControlModifier);
    Wheel(grid->viewport(), 120, Qt::ShiftModifier);
    EXPECT_EQ(grid->Row(), pagedDown);
    EXPECT_EQ(host.wheelEvents, 6);

    // A notch sent to the host itself also pages, upward here for a positive delta.
    Wheel(&host, 120);
    EXPECT_LT(grid->Row(), pagedDown);
    EXPECT_EQ(host.wheelEvents, 7);
}

TEST_F(Editing, WheelPagesNothingWithoutTheSettingGridsFocus)
{
    grid->SetRow(1);
    grid->SetFocus();
    // Moving focus to the display grid removes the wheel hook, so the notch only reaches the host.
    displayGrid->SetFocus();
    EXPECT_FALSE(gridEditor->WheelHookInstalled());
    Wheel(grid->viewport(), -120);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(host.wheelEvents, 1);

    // Installed once however often the focus arrives; one removal takes it away.
    gridEditor->MSFG_GotFocus(0);
    gridEditor->MSFG_GotFocus(0);
    gridEditor->MSFG_GotFocus(1);
    gridEditor->MSFG_LostFocus(1);
    EXPECT_TRUE(gridEditor->WheelHookInstalled());
    gridEditor->MSFG_LostFocus(0);
    EXPECT_FALSE(gridEditor->WheelHookInstalled());
    // With the hook removed, even a notch at the host leaves the row at 1.
    Wheel(&host, -120);
    EXPECT_EQ(grid->Row(), 1);
}
