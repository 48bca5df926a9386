/*
 * A QTableWidget given a row-and-column grid interface: counts, fixed rows and columns, a current
 * cell, per-cell text, alignment, colours and font size, measures in twips, and mouse, focus and
 * scroll signals. The fixed rows and columns are drawn by two FixedCellBand headers and a
 * FixedCellCorner. The scroll bars' ranges start after them, so the viewport shows only scrolled
 * cells. updateGeometries, scrollContentsBy and ShowFromScrollBars keep the header offsets matched
 * to the scroll bar values. Items are created on demand by CellItem, and while the grid is hidden,
 * writes and current-cell moves are made with the model's or selection model's signals blocked.
 */
#include "params/FlexGrid.h"

#include "common/Numbers.h"
#include "params/FixedCellBand.h"
#include "params/FlexCellDelegate.h"
#include "params/GridColors.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace params {
namespace {

constexpr int kDefaultColWidthPixels = 64;   // 960 twips
constexpr int kDefaultRowHeightPixels = 16;  // 240 twips
constexpr float kLargestFontSize = 2160.0f;

QFont GridFont()
{
    QFont font;
    font.setFamilies({"SimSun", QStringLiteral("宋体"), "NSimSun", "Noto Sans CJK SC", "Noto Serif CJK SC",
                      "WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "AR PL UMing CN"});
    font.setPointSize(9);
    return font;
}

// Maps Qt's buttons onto the flex bit flags. For example, left and right held together give
// flexLeftButton | flexRightButton.
int ButtonMask(Qt::MouseButtons buttons)
{
    int mask = 0;
    if (buttons & Qt::LeftButton) mask |= flexLeftButton;
    if (buttons & Qt::RightButton) mask |= flexRightButton;
    if (buttons & Qt::MiddleButton) mask |= flexMiddleButton;
    return mask;
}

int ShiftMask(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= flexShiftMask;
    if (modifiers & Qt::ControlModifier) mask |= flexCtrlMask;
    if (modifiers & Qt::AltModifier) mask |= flexAltMask;
    return mask;
}

}  // namespace

// flexAlignGeneral aligns numeric text right and other text left, both vertically centred. Other
// codes are read three vertical alignments per horizontal one: code / 3 picks left, centre or
// right, and code % 3 picks top, centre or bottom. For example, code 4 gives horizontal[1] |
// vertical[1], centred both ways, and code 5 gives horizontal[1] | vertical[2], centre-bottom.
Qt::Alignment QtAlignmentOf(int code, const QString& text)
{
    if (code == flexAlignGeneral)
        return (common::IsNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    if (code < 0 || code > flexAlignRightBottom) return Qt::AlignLeft | Qt::AlignVCenter;
    return horizontal[code / 3] | vertical[code % 3];
}

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(2, 2, parent)
{
    setHorizontalHeader(new FixedCellBand(Qt::Horizontal, this));
    setVerticalHeader(new FixedCellBand(Qt::Vertical, this));
    corner_ = new FixedCellCorner(this);
    // The event filters route mouse events on both band viewports and on the corner through
    // HandleFixedCellMouse. Mouse tracking lets MouseMove fire with no button held.
    for (QWidget* fixedCells : {horizontalHeader()->viewport(), verticalHeader()->viewport(),
                                static_cast<QWidget*>(corner_)}) {
        fixedCells->installEventFilter(this);
        fixedCells->setMouseTracking(true);
    }
    // Scrolled a whole row or column at a time: the first scrolled cell lies right
    // against the fixed ones.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidthPixels);
    verticalHeader()->setDefaultSectionSize(kDefaultRowHeightPixels);
    // With fixed resize modes the user cannot drag a section, so sizes change only through
    // SetColWidth and SetRowHeight.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(false);
    setTabKeyNavigation(false);  // Tab moves the focus on to the next control
    setCornerButtonEnabled(false);
    setFont(GridFont());
    setItemDelegate(new FlexCellDelegate(this));
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::ScrollBarMoved);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::ScrollBarMoved);
    // Qt repaints the viewport on a data change, but the fixed cells lie outside it, so this slot
    // repaints the bands.
    connect(model(), &QAbstractItemModel::dataChanged, this, &FlexGrid::RepaintFixedCellsIn);
    ShowFixedBands();
    // The grid starts with its current cell on the first row and column after the fixed ones.
    setCurrentCell(fixedRows_, fixedCols_);
}

bool FlexGrid::SetRows(int rows)
{
    if (rows < 0) return false;
    // Growing leaves every remembered height in place, so only a shrink looks at them:
    // a table that adds its rows one at a time stays linear in its row count.
    if (rows < rowCount()) ForgetMeasuresFrom(rowHeights_, rows);
    setRowCount(rows);
    // Shrinking below the fixed count lowers the fixed count with it, so fixedRows_ stays within
    // the row count.
    if (fixedRows_ > rows) {
        fixedRows_ = rows;
        ShowFixedBands();
    }
    return true;
}

bool FlexGrid::SetCols(int cols)
{
    if (cols < 0) return false;
    if (cols < columnCount()) ForgetMeasuresFrom(colWidths_, cols);
    setColumnCount(cols);
    if (fixedCols_ > cols) {
        fixedCols_ = cols;
        ShowFixedBands();
    }
    return true;
}

bool FlexGrid::SetFixedRows(int rows)
{
    // A count equal to rowCount is allowed; every row is then fixed, and moveCursor keeps the
    // current cell where it is.
    if (rows < 0 || rows > rowCount()) return false;
    fixedRows_ = rows;
    ShowFixedBands();
    return true;
}

bool FlexGrid::SetFixedCols(int cols)
{
    if (cols < 0 || cols > columnCount()) return false;
    fixedCols_ = cols;
    ShowFixedBands();
    return true;
}

// With no current cell, currentRow is -1, which reads as 0.
int FlexGrid::Row() const { return std::max(currentRow(), 0); }

int FlexGrid::Col() const { return std::max(currentColumn(), 0); }

bool FlexGrid::SetRow(int row)
{
    if (row < 0 || row >= rowCount()) return false;
    // The current column is kept while it is still in range; otherwise the cell moves to column 0.
    MoveCurrentCell(row, Col() < columnCount() ? Col() : 0);
    return true;
}

bool FlexGrid::SetCol(int col)
{
    if (col < 0 || col >= columnCount()) return false;
    MoveCurrentCell(Row() < rowCount() ? Row() : 0, col);
    return true;
}

void FlexGrid::MoveCurrentCell(int row, int col)
{
    // Setting the current cell from code leaves the grid scrolled as it is; only the
    // keys and the mouse bring the current cell into view.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    const QSignalBlocker quiet(UnlessShown(selectionModel()));
    setCurrentCell(row, col);
    setAutoScroll(scrolls);
}

bool FlexGrid::IsCell(int row, int col) const
{
    return row >= 0 && row < rowCount() && col >= 0 && col < columnCount();
}

// Out of range gives nullptr, and the setters then return false. Reads go through item() and treat
// a missing item as empty or default; only writes create one here.
QTableWidgetItem* FlexGrid::CellItem(int row, int col)
{
    if (!IsCell(row, col)) return nullptr;
    QTableWidgetItem* cell = item(row, col);
    if (!cell) {
        cell = new QTableWidgetItem;
        const QSignalBlocker quiet(UnlessShown(model()));
        setItem(row, col, cell);
    }
    return cell;
}

// While the grid is shown this returns null, and a QSignalBlocker on null blocks nothing, so a
// visible grid notifies and repaints as usual. Only a hidden grid's writes go unannounced.
QObject* FlexGrid::UnlessShown(QObject* notifier) const { return isVisible() ? nullptr : notifier; }

void FlexGrid::StoreCellData(QTableWidgetItem* cell, int role, const QVariant& value)
{
    const QSignalBlocker quiet(UnlessShown(model()));
    cell->setData(role, value);
}

QTableWidgetItem* FlexGrid::CurrentItem() { return CellItem(Row(), Col()); }

const QTableWidgetItem* FlexGrid::CurrentItemOrNull() const { return item(Row(), Col()); }

QString FlexGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem* cell = IsCell(row, col) ? item(row, col) : nullptr;
    return cell ? cell->text() : QString();
}

bool FlexGrid::SetTextMatrix(int row, int col, const QString& text)
{
    QTableWidgetItem* cell = CellItem(row, col);
    if (!cell) return false;
    StoreCellData(cell, Qt::DisplayRole, text);
    return true;
}

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= columnCount()) return 0;
    // A column that was never set gets a default-constructed TwipsMeasure from value(), and its
    // Read receives the current pixel width.
    return colWidths_.value(col).Read(columnWidth(col));
}

bool FlexGrid::SetColWidth(int col, int twips)
{
    // A width of -1 forgets the remembered twips and restores the default pixel width; any value
    // below -1 is refused.
    if (col < 0 || col >= columnCount() || twips < -1) return false;
    if (twips == -1) {
        colWidths_.remove(col);
        setColumnWidth(col, kDefaultColWidthPixels);
    } else {
        setColumnWidth(col, colWidths_[col].Remember(twips));
    }
    // A fixed column's width is part of FixedColsExtent, so the vertical band and the corner must
    // be laid out again.
    if (col < fixedCols_) updateGeometries();
    return true;
}

int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= rowCount()) return 0;
    return rowHeights_.value(row).Read(rowHeight(row));
}

bool FlexGrid::SetRowHeight(int row, int twips)
{
    if (row < 0 || row >= rowCount() || twips < -1) return false;
    if (twips == -1) {
        rowHeights_.remove(row);
        setRowHeight(row, kDefaultRowHeightPixels);
    } else {
        setRowHeight(row, rowHeights_[row].Remember(twips));
    }
    if (row < fixedRows_) updateGeometries();
    return true;
}

// erase returns the next iterator, so no entry is skipped after a removal. For example, keys {0,
// 3, 7} with first 3 leave {0}.
void FlexGrid::ForgetMeasuresFrom(QHash<int, TwipsMeasure>& measures, int first)
{
    for (auto it = measures.begin(); it != measures.end();)
        it = it.key() >= first ? measures.erase(it) : std::next(it);
}

int FlexGrid::CellAlignment() const
{
    const QTableWidgetItem* cell = CurrentItemOrNull();
    const QVariant code = cell ? cell->data(kAlignmentCodeRole) : QVariant();
    // A missing item or a missing stored code reads as flexAlignGeneral.
    return code.isValid() ? code.toInt() : flexAlignGeneral;
}

bool FlexGrid::SetCellAlignment(int code)
{
    QTableWidgetItem* cell = CurrentItem();
    if (!cell || code < flexAlignLeftTop || code > flexAlignGeneral) return false;
    StoreCellData(cell, kAlignmentCodeRole, code);
    return true;
}

int32_t FlexGrid::CellForeColor() const
{
    const QTableWidgetItem* cell = CurrentItemOrNull();
    if (cell && cell->data(kForeColorRole).isValid()) return cell->data(kForeColorRole).toInt();
    const bool fixed = IsFixedCell(Row(), Col());
    // Without a stored colour the palette decides: ButtonText for fixed cells and Text for the
    // others. CellBackColor does the same with Button and Base.
    return LongFromColor(palette().color(fixed ? QPalette::ButtonText : QPalette::Text));
}

bool FlexGrid::SetCellForeColor(int32_t color)
{
    return SetCurrentCellColor(color, kForeColorRole, Qt::ForegroundRole);
}

int32_t FlexGrid::CellBackColor() const
{
    const QTableWidgetItem* cell = CurrentItemOrNull();
    if (cell && cell->data(kBackColorRole).isValid()) return cell->data(kBackColorRole).toInt();
    const bool fixed = IsFixedCell(Row(), Col());
    return LongFromColor(palette().color(fixed ? QPalette::Button : QPalette::Base));
}

bool FlexGrid::SetCellBackColor(int32_t color)
{
    return SetCurrentCellColor(color, kBackColorRole, Qt::BackgroundRole);
}

bool FlexGrid::SetCurrentCellColor(int32_t color, int longRole, int brushRole)
{
    QTableWidgetItem* cell = CurrentItem();
    // ColorFromLong yields an optional. A value it cannot turn into a colour is refused before
    // anything is stored. Each cell then keeps both forms: the long that the getters return and
    // the brush that is painted.
    const auto shown = ColorFromLong(color);
    if (!cell || !shown) return false;
    StoreCellData(cell, longRole, color);  // read back as set, system colours included
    StoreCellData(cell, brushRole, QBrush(*shown));
    return true;
}

float FlexGrid::CellFontSize() const
{
    const QTableWidgetItem* cell = CurrentItemOrNull();
    // A font set on the item wins; otherwise the grid's own font is used.
    const QFont shown = cell && cell->data(Qt::FontRole).isValid() ? cell->font() : font();
    return static_cast<float>(shown.pointSizeF());
}

bool FlexGrid::SetCellFontSize(float points)
{
    QTableWidgetItem* cell = CurrentItem();
    // The test !(points > 0) also rejects NaN, and sizes above kLargestFontSize are refused.
    if (!cell || !(points > 0.0f) || points > kLargestFontSize) return false;
    // The grid's font is copied with only its size changed, so the cell keeps the grid's family.
    QFont sized = font();
    sized.setPointSizeF(points);
    StoreCellData(cell, Qt::FontRole, sized);
    return true;
}

int FlexGrid::ColPos(int col) const
{
    // A fixed column sits at its unscrolled header position inside the frame. A scrolled column
    // sits at the viewport's origin plus its scrolled position. Both are measured from the grid's
    // own left edge and returned in twips.
    if (col < fixedCols_) return PixelsToTwips(contentsRect().x() + horizontalHeader()->sectionPosition(col));
    return PixelsToTwips(viewport()->geometry().x() + columnViewportPosition(col));
}

int FlexGrid::RowPos(int row) const
{
    if (row < fixedRows_) return PixelsToTwips(contentsRect().y() + verticalHeader()->sectionPosition(row));
    return PixelsToTwips(viewport()->geometry().y() + rowViewportPosition(row));
}

// Each of these setters records the twips in its own TwipsMeasure and moves or resizes by the
// pixel value that Remember returns.
void FlexGrid::SetLeft(int twips) { move(left_.Remember(twips), y()); }

void FlexGrid::SetTop(int twips) { move(x(), top_.Remember(twips)); }

void FlexGrid::SetWidth(int twips) { resize(width_.Remember(twips), height()); }

void FlexGrid::SetHeight(int twips) { resize(width(), height_.Remember(twips)); }

void FlexGrid::ZOrder(int position)
{
    // 0 raises the grid; any other value lowers it.
    if (position == 0) raise();
    else lower();
}

void FlexGrid::SetScrollBars(int bars)
{
    // Bit 1 is the horizontal bar and bit 2 the vertical one: 3 allows both and 0 neither. A bar
    // that is allowed appears only when needed.
    setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    QTableWidget::mousePressEvent(event);  // makes the clicked cell current
    // The flag pairs this press with its release, so each press raises at most one Click.
    clickPending_ = true;
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (!clickPending_) return;
    clickPending_ = false;
    emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click: the cell under it becomes current, and the
    // release that follows raises no second Click.
    QTableWidget::mousePressEvent(event);
    clickPending_ = false;
    emit DblClick();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    QTableWidget::mouseMoveEvent(event);
    EmitMouseMove(*viewport(), *event);
}

void FlexGrid::EmitMouseMove(const QWidget& over, const QMouseEvent& event)
{
    // The point is mapped from the widget it was over (the viewport, a band or the corner) into
    // grid coordinates, so every MouseMove reports x and y relative to the grid, in twips.
    const QPoint inGrid = over.mapTo(this, event.position().toPoint());
    emit MouseMove(ButtonMask(event.buttons()), ShiftMask(event.modifiers()), PixelsToTwips(inGrid.x()),
                   PixelsToTwips(inGrid.y()));
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    emit GotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QTableWidget::focusOutEvent(event);
    emit LostFocus();
}

void FlexGrid::wheelEvent(QWheelEvent* event)
{
    // The grid does not scroll by the wheel itself; the event goes on to the window,
    // which may turn it into page keys.
    event->ignore();
}

int FlexGrid::FixedRowsExtent() const
{
    int extent = 0;
    // The sum is in pixels. For example, two fixed rows of the default 16 px give 32, which
    // becomes the horizontal band's height.
    for (int r = 0; r < fixedRows_; ++r) extent += rowHeight(r);
    return extent;
}

int FlexGrid::FixedColsExtent() const
{
    int extent = 0;
    for (int c = 0; c < fixedCols_; ++c) extent += columnWidth(c);
    return extent;
}

void FlexGrid::PaintFixedCell(QPainter& painter, const QRect& cell, int row, int col) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = cell.adjusted(0, 0, -1, -1);  // the grid lines take the right and bottom pixel
    // The focus state is removed so that fixed cells never draw a focus frame.
    option.state &= ~QStyle::State_HasFocus;
    itemDelegate()->paint(&painter, option, model()->index(row, col));
    // The style hint comes back as an int holding the colour, which is read as a QRgb.
    const int gridLineColor = style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this);
    painter.save();
    painter.setPen(QColor::fromRgba(static_cast<QRgb>(gridLineColor)));
    painter.drawLine(cell.topRight(), cell.bottomRight());
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    painter.restore();
}

void FlexGrid::ShowFixedBands()
{
    // A band is hidden while its direction has no fixed sections, which also takes it out of the
    // layout.
    horizontalHeader()->setVisible(fixedRows_ > 0);
    verticalHeader()->setVisible(fixedCols_ > 0);
    updateGeometries();
    viewport()->update();
}

void FlexGrid::updateGeometries()
{
    // The scroll values are read before Qt recomputes, so they can be compared afterwards.
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    {
        // While the flag is set, ScrollBarMoved emits nothing for range changes, and a nested
        // updateGeometries returns before its own check. The rollback restores the outer value at
        // the end of the block, so only the outermost call decides on Scroll.
        const QScopedValueRollback settling(settlingScrollBars_, true);
        QTableWidget::updateGeometries();
        KeepFixedCellsOutOfTheViewport();
    }
    // A scroll bar that had to give way to a new size scrolled the cells.
    if (settlingScrollBars_) return;
    // Scroll is emitted only when a position that was already scrolled changed. A value below the
    // fixed count was only raised to the new range minimum; for example, 0 becomes 1 with one
    // fixed row, and that is not a scroll.
    if ((top >= fixedRows_ && top != verticalScrollBar()->value()) ||
        (left >= fixedCols_ && left != horizontalScrollBar()->value()))
        emit Scroll();
}

void FlexGrid::KeepFixedCellsOutOfTheViewport()
{
    // A scroll bar's value is the first row (column) the viewport shows; the fixed ones
    // are drawn in the bands beside it, so the viewport starts after them.
    const std::pair<QScrollBar*, int> bars[] = {{verticalScrollBar(), fixedRows_}, {horizontalScrollBar(), fixedCols_}};
    // The minimum is the fixed count, and the maximum is raised to at least that. For example,
    // with 20 rows and 2 fixed, the vertical value starts at 2, so row 2 is the first one the
    // viewport shows.
    for (const auto& [bar, fixed] : bars) bar->setRange(fixed, std::max(fixed, bar->maximum()));
    ShowFromScrollBars();
    // The corner covers the top-left of the content area, as wide as the fixed columns and as high
    // as the fixed rows.
    corner_->setGeometry(contentsRect().x(), contentsRect().y(), FixedColsExtent(), FixedRowsExtent());
    corner_->setVisible(fixedRows_ > 0 && fixedCols_ > 0);
    // Raising the corner keeps it above both bands where they overlap it.
    corner_->raise();
}

void FlexGrid::ShowFromScrollBars()
{
    // Qt shows a table from its first row again when every row fits, and aligns the last
    // row with the bottom when scrolled to the end; either would bring the fixed rows
    // into the viewport. Here the first row shown is always the scroll bar's value.
    const bool moved = ShowFrom(*verticalHeader(), verticalScrollBar()->value(), fixedRows_);
    if (ShowFrom(*horizontalHeader(), horizontalScrollBar()->value(), fixedCols_) || moved) viewport()->update();
}

bool FlexGrid::ShowFrom(QHeaderView& header, int first, int fixed)
{
    const auto start = [&header](int section) {
        // Past the last section the offset is the header's full length, so nothing is shown. For
        // example, with sections of 16 px and first 5, the offset is 80.
        return section < header.count() ? header.sectionPosition(section) : header.length();
    };
    const int offset = start(std::max(first, fixed));
    // The function returns whether the offset changed, so the viewport is repainted only then.
    if (header.offset() == offset) return false;
    header.setOffset(offset);
    return true;
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    // Qt's own scroll may set offsets of its own, so the offsets are set back to the scroll bar
    // values afterwards.
    ShowFromScrollBars();
}

void FlexGrid::ScrollBarMoved()
{
    if (!settlingScrollBars_) emit Scroll();
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex to = QTableWidget::moveCursor(action, modifiers);
    if (!to.isValid()) return to;
    // When all rows or all columns are fixed, the current cell stays where it is.
    if (rowCount() <= fixedRows_ || columnCount() <= fixedCols_) return currentIndex();  // no cell to move to
    // A move that would land on a fixed row or column is clamped to the first scrolled one. For
    // example, with one fixed column, a move to column 0 ends in column 1.
    return model()->index(std::max(to.row(), fixedRows_), std::max(to.column(), fixedCols_));
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    const bool onFixedCells = watched == corner_ || watched == horizontalHeader()->viewport() ||
                              watched == verticalHeader()->viewport();
    // Handled mouse events stop here; all others go on to the base class filter.
    if (onFixedCells && HandleFixedCellMouse(*static_cast<QWidget*>(watched), *event)) return true;
    return QTableWidget::eventFilter(watched, event);
}

bool FlexGrid::HandleFixedCellMouse(const QWidget& over, QEvent& event)
{
    // A click on a fixed cell is a click on the grid, but leaves the current cell where
    // it is; a double-click there raises no DblClick, which would act on that cell.
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        // The press takes the focus, as a click on the grid would, but only if the focus policy
        // accepts click focus.
        if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
        clickPending_ = true;
        return true;
    case QEvent::MouseButtonRelease:
        if (clickPending_) {
            clickPending_ = false;
            emit Click();
        }
        return true;
    case QEvent::MouseButtonDblClick:
        clickPending_ = false;
        return true;
    case QEvent::MouseMove:
        EmitMouseMove(over, static_cast<const QMouseEvent&>(event));
        return true;
    case QEvent::Wheel:
        event.ignore();  // on to the window, as from the other cells
        return true;
    default:
        return false;
    }
}

// Only topLeft is checked. A change there in a fixed row repaints the horizontal band, one in a
// fixed column repaints the vertical band, and either one repaints the corner.
void FlexGrid::RepaintFixedCellsIn(const QModelIndex& topLeft, const QModelIndex& /*bottomRight*/)
{
    if (topLeft.row() < fixedRows_) horizontalHeader()->viewport()->update();
    if (topLeft.column() < fixedCols_) verticalHeader()->viewport()->update();
    if (topLeft.row() < fixedRows_ || topLeft.column() < fixedCols_) corner_->update();
}

}  // namespace params
