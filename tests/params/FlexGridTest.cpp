/*
 * Tests a grid widget that takes sizes and positions in twips and reads them back exactly as set,
 * while Qt sees pixels at 15 twips per pixel. Format and text setters act on the current cell
 * only; a refused value returns false and changes nothing. The ShownGrid fixture puts a 10 by 4
 * grid in a shown, active host window, so clicks, keys, focus and scrolling pass through Qt.
 * FortyFiveRows builds on it with a header row and a green header cell in column 3. It checks that
 * the fixed row keeps its place and colour while the data scrolls under the keys.
 */
#include "params/FlexGrid.h"
#include "params/GridColors.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using params::FlexGrid;
using params::RGB;

namespace {

// Host 800 by 600 pixels. The grid sits at 20, 10 pixels (300, 150 twips), is 400 by 200 pixels,
// and has columns of 60 pixels (900 twips). Waiting for the window to become active lets key
// presses and focus changes reach the grid.
struct ShownGrid : ::testing::Test {
    QWidget host;
    // The host is the grid's Qt parent and deletes it when the fixture ends.
    FlexGrid* grid = new FlexGrid(&host);
    void SetUp() override
    {
        host.resize(800, 600);
        grid->SetRows(10);
        grid->SetCols(4);
        grid->SetLeft(300);
        grid->SetTop(150);
        grid->SetWidth(6000);
        grid->SetHeight(3000);
        for (int c = 0; c < 4; ++c) grid->SetColWidth(c, 900);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    QPoint CellCentre(int row, int col) const
    {
        return grid->visualRect(grid->model()->index(row, col)).center();
    }
};

}  // namespace

// Pixels are rounded to the nearest: 1234 twips gives 82 (82.27), 310 gives 21 (20.67), and 1000
// gives 67 (66.67). The getters still return the twips as set. A width set directly in pixels
// reads back as pixels times 15: 10 gives 150. Column 3 of a 3-column grid and a negative row
// height are refused.
TEST(FlexGrid, MeasuresInTwipsReadBackAsSet)
{
    FlexGrid grid;
    grid.SetCols(3);
    grid.SetHeight(1234);
    grid.SetLeft(100);
    EXPECT_EQ(grid.Height(), 1234);
    EXPECT_EQ(grid.height(), 82);
    EXPECT_EQ(grid.Left(), 100);
    ASSERT_TRUE(grid.SetRowHeight(1, 310));
    EXPECT_EQ(grid.RowHeight(1), 310);
    EXPECT_EQ(grid.rowHeight(1), 21);
    ASSERT_TRUE(grid.SetColWidth(2, 1000));
    EXPECT_EQ(grid.ColWidth(2), 1000);
    EXPECT_EQ(grid.columnWidth(2), 67);
    grid.setColumnWidth(2, 10);  // changed in pixels: read back from the pixels
    EXPECT_EQ(grid.ColWidth(2), 150);
    EXPECT_FALSE(grid.SetColWidth(3, 100));
    EXPECT_FALSE(grid.SetRowHeight(0, -2));
}

// With the current cell at 1,2, the formats land on that cell's item. Colours read back as red +
// green*256 + blue*65536, so 150,100,100 gives 150 + 25600 + 6553600. Moving to 1,1, a cell never
// touched, shows the defaults: palette text colour, general alignment, 9 points, and no item at
// all.
TEST(FlexGrid, CellFormatActsOnTheCurrentCellOnly)
{
    FlexGrid grid;
    grid.SetRows(3);
    grid.SetCols(3);
    ASSERT_TRUE(grid.SetRow(1) && grid.SetCol(2));
    ASSERT_TRUE(grid.SetCellForeColor(RGB(250, 0, 0)));
    ASSERT_TRUE(grid.SetCellBackColor(RGB(150, 100, 100)));
    ASSERT_TRUE(grid.SetCellAlignment(params::flexAlignCenterCenter));
    ASSERT_TRUE(grid.SetCellFontSize(12));
    ASSERT_TRUE(grid.SetText("x"));

    EXPECT_EQ(grid.item(1, 2)->foreground().color(), QColor(250, 0, 0));
    EXPECT_EQ(grid.item(1, 2)->background().color(), QColor(150, 100, 100));
    EXPECT_EQ(grid.TextMatrix(1, 2), "x");
    EXPECT_EQ(grid.CellForeColor(), 250);
    EXPECT_EQ(grid.CellBackColor(), 150 + 100 * 256 + 100 * 65536);
    EXPECT_EQ(grid.CellAlignment(), 4);
    EXPECT_FLOAT_EQ(grid.CellFontSize(), 12.0f);

    grid.SetCol(1);
    EXPECT_EQ(grid.CellForeColor(), params::LongFromColor(grid.palette().color(QPalette::Text)));
    EXPECT_EQ(grid.CellAlignment(), params::flexAlignGeneral);
    EXPECT_FLOAT_EQ(grid.CellFontSize(), 9.0f);
    EXPECT_EQ(grid.item(1, 1), nullptr);
}

// Out-of-range moves leave the current cell at 1,1. Alignment must be 0 to 9, and a colour with
// 0x01 in its top byte is refused. 0x8000000F, with its top bit set, is taken as a system colour.
TEST(FlexGrid, RefusedValuesChangeNothing)
{
    FlexGrid grid;
    grid.SetRows(2);
    grid.SetCols(2);
    grid.SetRow(1);
    grid.SetCol(1);
    EXPECT_FALSE(grid.SetCol(2));
    EXPECT_FALSE(grid.SetRow(-1));
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_FALSE(grid.SetCellAlignment(10));
    EXPECT_FALSE(grid.SetCellAlignment(-1));
    EXPECT_FALSE(grid.SetCellForeColor(0x01000000));
    EXPECT_TRUE(grid.SetCellBackColor(static_cast<int32_t>(0x8000000F)));  // a system colour
    EXPECT_FALSE(grid.SetCellFontSize(0));
    EXPECT_FALSE(grid.SetTextMatrix(5, 0, "x"));
    EXPECT_EQ(grid.CellAlignment(), params::flexAlignGeneral);
}

// Codes 0 to 8 pick horizontal placement by code / 3 (left, centre, right) and vertical by code %
// 3 (top, centre, bottom); for example 5 gives centre and bottom. Code 9 centres vertically and
// goes right for numeric text like "12.5" but left for "Mode".
TEST(FlexGrid, AlignmentCodesMapOntoQt)
{
    EXPECT_EQ(params::QtAlignmentOf(0, ""), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(params::QtAlignmentOf(1, ""), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(params::QtAlignmentOf(4, ""), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(params::QtAlignmentOf(5, ""), Qt::AlignHCenter | Qt::AlignBottom);
    EXPECT_EQ(params::QtAlignmentOf(8, ""), Qt::AlignRight | Qt::AlignBottom);
    EXPECT_EQ(params::QtAlignmentOf(9, "12.5"), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(params::QtAlignmentOf(9, "Mode"), Qt::AlignLeft | Qt::AlignVCenter);
}

// Growing the row count keeps existing text and heights. Shrinking to 0 also drops the fixed rows
// to 0 and clears the cells, so growing back shows empty text.
TEST(FlexGrid, RaisingRowsKeepsRowsAndFixedRowsFollowAShrink)
{
    FlexGrid grid;
    grid.SetRows(2);
    grid.SetTextMatrix(1, 1, "kept");
    grid.SetRowHeight(1, 400);
    grid.SetRows(5);
    EXPECT_EQ(grid.TextMatrix(1, 1), "kept");
    EXPECT_EQ(grid.RowHeight(1), 400);
    EXPECT_EQ(grid.Rows(), 5);
    grid.SetRows(0);
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(grid.TextMatrix(1, 1), "");
    grid.SetRows(1);
    EXPECT_EQ(grid.TextMatrix(0, 0), "");
}

// 245 and 965 twips round to the same 16 and 64 pixels as the defaults of 240 and 960, so only the
// stored twips tell them apart. Shrinking to 3 drops row and column 3, and regrowing reads the
// defaults. Row 1, kept, still reads 245.
TEST(FlexGrid, AShrinkForgetsTheSizesOfTheRowsAndColumnsItDrops)
{
    FlexGrid grid;
    grid.SetRows(5);
    grid.SetCols(5);
    // Sizes that show as the default pixels, so only the remembered twips tell them apart.
    ASSERT_TRUE(grid.SetRowHeight(3, 245));
    ASSERT_TRUE(grid.SetColWidth(3, 965));
    ASSERT_TRUE(grid.SetRowHeight(1, 245));
    grid.SetRows(8);
    grid.SetCols(8);
    EXPECT_EQ(grid.RowHeight(3), 245);
    EXPECT_EQ(grid.ColWidth(3), 965);
    grid.SetRows(3);
    grid.SetCols(3);
    grid.SetRows(5);
    grid.SetCols(5);
    EXPECT_EQ(grid.RowHeight(3), 240);
    EXPECT_EQ(grid.ColWidth(3), 960);
    EXPECT_EQ(grid.RowHeight(1), 245);
}

TEST(FlexGrid, CellsSetWhileHiddenShowOnceShownAndAShownGridTellsItsViews)
{
    QWidget host;
    host.resize(400, 300);
    FlexGrid* grid = new FlexGrid(&host);
    grid->SetWidth(4500);
    grid->SetHeight(3000);
    grid->SetRows(3);
    grid->SetCols(3);
    grid->SetRow(1);
    grid->SetCol(1);
    grid->SetCellBackColor(RGB(0, 200, 0));
    // The current cell is moved off 1,1 so that cell shows its own background, not the highlight.
    grid->SetRow(2);  // the current cell is drawn with the style's highlight
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const auto shownColour = [grid](int row, int col) {
        const QPoint centre = grid->visualRect(grid->model()->index(row, col)).center();
        return grid->viewport()->grab().toImage().pixelColor(centre);
    };
    EXPECT_EQ(shownColour(1, 1), QColor(0, 200, 0));

    // Once shown, moving the current cell signals currentChanged exactly once. The background and
    // text changes give at least three dataChanged signals between them.
    QSignalSpy cellChanges(grid->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy currentChanges(grid->selectionModel(), &QItemSelectionModel::currentChanged);
    grid->SetCol(2);
    grid->SetCellBackColor(RGB(0, 0, 200));
    grid->SetText("x");
    EXPECT_EQ(currentChanges.count(), 1);
    EXPECT_GE(cellChanges.count(), 3);
    // The current cell leaves 2,2 before it is grabbed, for the same highlight reason.
    grid->SetRow(0);
    EXPECT_EQ(shownColour(2, 2), QColor(0, 0, 200));
}

// The twips of Left plus ColPos, turned into pixels, land on the cell's left edge in the host, and
// likewise for Top plus RowPos. The ColPos step equals the 900-twip column width.
TEST_F(ShownGrid, PositionsAddUpToTheCellsEdgeInTheParent)
{
    const QRect cell = grid->visualRect(grid->model()->index(2, 3));
    const QPoint inHost = grid->viewport()->mapTo(&host, cell.topLeft());
    EXPECT_EQ(params::TwipsToPixels(grid->Left() + grid->ColPos(3)), inHost.x());
    EXPECT_EQ(params::TwipsToPixels(grid->Top() + grid->RowPos(2)), inHost.y());
    EXPECT_EQ(grid->ColPos(1) - grid->ColPos(0), 900);
}

// A single click raises Click with 2,3 already current. A double click through the window raises
// Click on the first press, then DblClick, both at 4,1, with no second Click.
TEST_F(ShownGrid, ClickMakesTheCellCurrentAndADoubleClickRaisesOneClickFirst)
{
    QStringList seen;
    QObject::connect(grid, &FlexGrid::Click, [&] { seen << QString("Click %1,%2").arg(grid->Row()).arg(grid->Col()); });
    QObject::connect(grid, &FlexGrid::DblClick,
                     [&] { seen << QString("DblClick %1,%2").arg(grid->Row()).arg(grid->Col()); });
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(2, 3));
    // Through the window, as the platform delivers it: press, release, press, double-click, release.
    const QPoint inWindow = grid->viewport()->mapTo(&host, CellCentre(4, 1));
    QTest::mouseDClick(host.windowHandle(), Qt::LeftButton, {}, inWindow);
    EXPECT_EQ(seen, (QStringList{"Click 2,3", "Click 4,1", "DblClick 4,1"}));
}

// Growing to 100 rows and scrolling to the bottom raises Scroll. After the spies are cleared,
// focus into the grid and back out raises exactly one GotFocus and one LostFocus. MouseMove
// reports x and y in arguments 2 and 3, in twips relative to the grid itself rather than its
// viewport.
TEST_F(ShownGrid, ScrollFocusAndMouseMoveEvents)
{
    QSignalSpy scroll(grid, &FlexGrid::Scroll);
    QSignalSpy got(grid, &FlexGrid::GotFocus);
    QSignalSpy lost(grid, &FlexGrid::LostFocus);
    QSignalSpy moved(grid, &FlexGrid::MouseMove);
    grid->SetRows(100);
    grid->scrollToBottom();
    EXPECT_GE(scroll.count(), 1);

    auto* other = new QWidget(&host);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    other->setFocus();
    got.clear();
    lost.clear();
    grid->SetFocus();
    other->setFocus();
    EXPECT_EQ(got.count(), 1);
    EXPECT_EQ(lost.count(), 1);

    QTest::mouseMove(grid->viewport(), QPoint(10, 20));
    ASSERT_GE(moved.count(), 1);
    const QPoint inGrid = grid->viewport()->mapTo(grid, QPoint(10, 20));
    EXPECT_EQ(moved.last().at(2).toInt(), inGrid.x() * 15);
    EXPECT_EQ(moved.last().at(3).toInt(), inGrid.y() * 15);
}

// PageDown from row 1 moves the current cell by more than five rows in a 200-pixel grid, keeping
// column 3.
TEST_F(ShownGrid, PageDownMovesTheCurrentCellByAPage)
{
    grid->SetRows(100);
    grid->SetRow(1);
    grid->SetCol(3);
    grid->SetFocus();
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_GT(grid->Row(), 5);
    EXPECT_EQ(grid->Col(), 3);
}

namespace {

// A 45-row grid with a header row, as the setting table fills it.
struct FortyFiveRows : ShownGrid {
    // Column 0 holds row numbers, and the header cell of column 3 is coloured green so the tests
    // can check the header is still drawn.
    void SetUp() override
    {
        ShownGrid::SetUp();
        grid->SetRows(45);
        const QStringList titles{"No.", "Name", "Unit", "Value"};
        for (int c = 0; c < 4; ++c) grid->SetTextMatrix(0, c, titles[c]);
        for (int r = 1; r < 45; ++r) grid->SetTextMatrix(r, 0, QString::number(r));
        grid->SetRow(0);
        grid->SetCol(3);
        grid->SetCellBackColor(RGB(0, 200, 0));
        QApplication::processEvents();
    }
    // The colour shown at the top left of the header cell of column 3, in the grid as drawn.
    QColor HeaderCellColour() const
    {
        // Two pixels inside the header cell's top-left corner, in the coordinates of the grid
        // widget grabbed whole.
        const QPoint at(params::TwipsToPixels(grid->ColPos(3)) + 2, params::TwipsToPixels(grid->RowPos(0)) + 2);
        return grid->grab().toImage().pixelColor(at);
    }
    QString Current() const { return QString("%1,%2").arg(grid->Row()).arg(grid->Col()); }
};

}  // namespace

// The PageUps climb from row 44, and the fourth stops at row 1, not the header. Left stops at
// column 1 because column 0 is fixed, and Home and Up change nothing at 1,1 or 1,3. After every
// key, three things hold: no fixed cell is current, the header keeps its place and colour, and the
// first row in view sits right below it.
TEST_F(FortyFiveRows, TheHeaderRowStaysInViewAndNoKeyMakesAFixedCellCurrent)
{
    const int headerTop = grid->RowPos(0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(2, 3));
    ASSERT_EQ(Current().toStdString(), "2,3");
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* current;
    } steps[] = {
        {Qt::Key_End, Qt::ControlModifier, "44,3"},
        {Qt::Key_PageUp, {}, nullptr},
        {Qt::Key_PageUp, {}, nullptr},
        {Qt::Key_PageUp, {}, nullptr},
        {Qt::Key_PageUp, {}, "1,3"},
        {Qt::Key_Up, {}, "1,3"},
        {Qt::Key_Left, {}, "1,2"},
        {Qt::Key_Left, {}, "1,1"},
        {Qt::Key_Left, {}, "1,1"},
        {Qt::Key_Home, {}, "1,1"},
        {Qt::Key_End, Qt::ControlModifier, "44,3"},
        {Qt::Key_Home, Qt::ControlModifier, "1,1"},
    };
    for (const auto& step : steps) {
        QTest::keyClick(grid, step.key, step.modifiers);
        SCOPED_TRACE(QTest::toString(QKeySequence(step.key | step.modifiers)));
        EXPECT_FALSE(grid->IsFixedCell(grid->Row(), grid->Col())) << Current().toStdString();
        if (step.current) EXPECT_EQ(Current().toStdString(), step.current);
        EXPECT_EQ(grid->RowPos(0), headerTop);
        // The first row in the viewport lies right below the header row.
        EXPECT_EQ(grid->RowPos(grid->verticalScrollBar()->value()), headerTop + grid->RowHeight(0));
        EXPECT_EQ(HeaderCellColour(), QColor(0, 200, 0));
    }
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(grid->verticalScrollBar()->value(), 1);  // the data did scroll
    EXPECT_EQ(grid->TextMatrix(0, 3), "Value");
    EXPECT_EQ(grid->TextMatrix(44, 0), "44");
}

// The current cell is set to 44,3 first. Each double click on a fixed cell (header of column 3,
// header of column 0, row 44 of column 0) counts as one Click and no DblClick, and leaves 44,3
// current. Column widths stay at 900 twips.
TEST_F(FortyFiveRows, AClickOnAFixedCellIsAClickThatLeavesTheCurrentCell)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(3, 2));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QSignalSpy clicks(grid, &FlexGrid::Click);
    QSignalSpy doubleClicks(grid, &FlexGrid::DblClick);
    QSignalSpy moves(grid, &FlexGrid::MouseMove);
    // Five pixels inside a cell's top-left corner in host coordinates, built from the twips sums.
    const auto inWindow = [this](int row, int col) {
        return QPoint(params::TwipsToPixels(grid->Left() + grid->ColPos(col)) + 5,
                      params::TwipsToPixels(grid->Top() + grid->RowPos(row)) + 5);
    };
    for (const QPoint at : {inWindow(0, 3), inWindow(0, 0), inWindow(44, 0)}) {
        QTest::mouseMove(host.windowHandle(), at);
        QTest::mouseDClick(host.windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_EQ(Current().toStdString(), "44,3");
    }
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(doubleClicks.count(), 0);
    ASSERT_GE(moves.count(), 1);
    // The last MouseMove's y, in twips, turns back into the pointer's pixel offset from the grid's
    // top.
    EXPECT_EQ(params::TwipsToPixels(moves.last().at(3).toInt()), inWindow(44, 0).y() - grid->y());
    EXPECT_EQ(grid->ColPos(1) - grid->ColPos(0), 900);
}

// With only 5 rows everything fits, so no scroll bar shows and row 1 follows the header directly.
// The viewport starts below the header row, so a point 2 pixels down in it lies in row 1.
TEST_F(FortyFiveRows, ATableThatFitsStillShowsItsFirstDataRowBelowTheHeader)
{
    grid->SetRows(5);
    for (int round = 0; round < 5; ++round) QApplication::processEvents();  // the delayed layout, then its scroll bars
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    EXPECT_EQ(grid->RowPos(1), grid->RowPos(0) + grid->RowHeight(0));
    EXPECT_EQ(grid->indexAt(QPoint(5, 2)).row(), 1);
    EXPECT_EQ(HeaderCellColour(), QColor(0, 200, 0));
}
