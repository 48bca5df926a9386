// What the window shows of its controls: the grids' fixed row and column stay in view
// while a long table scrolls under the keys, and no control shows only a piece of itself.
#include "main/WindowFixture.h"

#include "main/WholeControls.h"
#include "main/WindowLook.h"

#include "params/FlexGrid.h"
#include "project/TreeView.h"

#include <QScrollBar>
#include <QTest>

namespace testmain {
namespace {

// A table of 45 rows: the title row and 44 typed rows, one block byte each.
void WriteFortyFiveRowTable(const testsupport::TempFolder& folder, const QString& name)
{
    // The first two lines and the title row are fixed. Each typed row r is named P followed by r
    // and carries 32 + r (33 to 76) in the second placeholder.
    QStringList lines{"1\\/96", "500\\/2600\\/700\\/1500",
                      "序号><4><0><12632256><330><9\\/参数名称><4><0><12632256><330><9\\/"
                      "单位><4><0><12632256><330><9\\/设定值><4><0><12632256><330><9"};
    for (int r = 1; r < 45; ++r)
        lines << QString("x><4><0><16777215><300><9\\/P%1><1><0><16777215><300><9\\/-><4><0><16777215><300><9\\/><4>"
                         "<0><16777215><300><9\\/List:><%2><1><0><0><0><0><1><0||200><")
                     .arg(r)
                     .arg(32 + r);
    // "End" closes the table. The lines are joined with CRLF, given a final CRLF, and written in
    // the window's code page.
    lines << "End";
    folder.write(name, common::ToCodePage(lines.join("\r\n") + "\r\n"));
}

class WindowWholeControlsTest : public WindowFixture {
protected:
    // Several rounds of events let queued layout and scroll-bar updates after a show finish before
    // geometry is read.
    void ShowSettled()
    {
        for (int round = 0; round < 5; ++round) QApplication::processEvents();
    }
    // The current cell as "row,col", so a failed expectation prints where the cursor is.
    static QString Current(const params::FlexGrid& grid) { return QString("%1,%2").arg(grid.Row()).arg(grid.Col()); }
};

// Both grids get 45 rows and are shown maximized, and each is brought in front before it is
// clicked at row 5, column 3. After each key, three things hold: the current cell is not fixed,
// the header row stays where it began, and the row at the scroll value sits right below the
// header. Ctrl+Home ends at 1,1, and Ctrl+End reaches 44,3 with the data scrolled.
TEST_F(WindowWholeControlsTest, BothGridsKeepTheirHeaderRowInViewAndNoFixedCellCurrent)
{
    WriteFortyFiveRowTable(programFolder, "Config.For");
    WriteFortyFiveRowTable(programFolder, "Display.For");
    Load(false);
    ASSERT_TRUE(dialogs.messages.empty());
    form->showMaximized();
    ShowSettled();
    for (params::FlexGrid* grid : form->MSFG) {
        SCOPED_TRACE(grid->objectName().toStdString());
        grid->ZOrder(0);
        ASSERT_EQ(grid->Rows(), 45);
        const int headerTop = grid->RowPos(0);
        const QRect value = grid->visualRect(grid->model()->index(5, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, value.center());
        ASSERT_EQ(Current(*grid).toStdString(), "5,3");
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_End, Qt::ControlModifier},
                                             std::pair{Qt::Key_PageUp, Qt::NoModifier},
                                             std::pair{Qt::Key_PageUp, Qt::NoModifier},
                                             std::pair{Qt::Key_PageUp, Qt::NoModifier},
                                             std::pair{Qt::Key_Up, Qt::NoModifier},
                                             std::pair{Qt::Key_Home, Qt::ControlModifier}}) {
            QTest::keyClick(grid, key, modifiers);
            EXPECT_FALSE(grid->IsFixedCell(grid->Row(), grid->Col())) << Current(*grid).toStdString();
            EXPECT_EQ(grid->RowPos(0), headerTop);
            EXPECT_EQ(grid->RowPos(grid->verticalScrollBar()->value()), headerTop + grid->RowHeight(0));
        }
        EXPECT_EQ(Current(*grid).toStdString(), "1,1");
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(Current(*grid).toStdString(), "44,3");
        EXPECT_GT(grid->verticalScrollBar()->value(), 1);
        EXPECT_EQ(grid->TextMatrix(0, 3), "设定值");
        EXPECT_EQ(grid->TextMatrix(44, 1), "P44");
    }
}

// Every shown control of the client area that reaches into it lies wholly inside its right
// and bottom edge, unless masked off whole, and every control inside a control lies
// wholly inside that.
void ExpectNoPieces(QWidget& client)
{
    // Hidden controls and separate windows are skipped, and so is any control with a masked-off
    // widget between it and the client.
    for (QWidget* control : client.findChildren<QWidget*>()) {
        if (!control->isVisible() || control->isWindow()) continue;
        bool maskedOff = false;
        for (QWidget* w = control; w != &client; w = w->parentWidget())
            maskedOff |= mainwin::WholeControls::IsMaskedOff(*w);
        if (maskedOff) continue;
        SCOPED_TRACE((control->objectName() + " in " + control->parentWidget()->objectName()).toStdString());
        const QRect place = control->geometry();
        // A direct child that starts past the client's right or bottom edge is wholly out of view
        // and allowed. One that starts inside must also end inside.
        const bool outside = place.left() > client.rect().right() || place.top() > client.rect().bottom();
        if (control->parentWidget() == &client) {
            if (outside) continue;
            EXPECT_LE(place.right(), client.rect().right());
            EXPECT_LE(place.bottom(), client.rect().bottom());
        } else {
            // A nested control must lie wholly in its parent's rectangle.
            EXPECT_TRUE(control->parentWidget()->rect().contains(place));
        }
    }
}

TEST_F(WindowWholeControlsTest, TheNormalWindowShowsNoPieceOfAControlItsEdgeCuts)
{
    Load();
    form->show();
    ShowSettled();
    QWidget& client = *form->centralWidget();
    // The pinned window is narrower than 18585 twips, so only the top band of the layout fits.
    ASSERT_LT(client.width(), mainwin::Px(18585));  // the pinned window shows the top band only
    ExpectNoPieces(client);
    // The tree view stays visible but is masked off, so the pixel near the right edge, 300 twips
    // down, does not belong to its viewport.
    EXPECT_TRUE(form->TreeView->isVisible());  // there, though masked off
    EXPECT_FALSE(client.childAt(client.width() - 2, mainwin::Px(300)) == form->TreeView->viewport());

    // Once maximized the whole layout fits, and the mask is lifted.
    form->showMaximized();
    ShowSettled();
    EXPECT_FALSE(mainwin::WholeControls::IsMaskedOff(*form->TreeView));
}

TEST_F(WindowWholeControlsTest, TheBoxBehindTheGridsShowsNoEdgeAboveThem)
{
    Load();
    form->showMaximized();
    ShowSettled();
    // The first node panel box, whenever it is shown, must lie inside each grid's geometry, so
    // none of its edge appears beyond a grid.
    QWidget* box = form->NotesTxt[0];
    for (params::FlexGrid* grid : form->MSFG) {
        grid->ZOrder(0);
        EXPECT_TRUE(!box->isVisible() || grid->geometry().contains(box->geometry()));
    }
}

}  // namespace
}  // namespace testmain
