/*
 * Paints a FlexGrid's fixed cells outside the grid's viewport. Each band visits only the sections
 * its exposed rectangle spans, skipping the sections that are fixed in its own direction, and asks
 * the grid to paint each cell. Sizes and positions come from the grid's two headers, which are
 * these bands themselves, so a band's section layout is also the grid's layout.
 */
#include "params/FixedCellBand.h"

#include "params/FlexGrid.h"

#include <QPaintEvent>
#include <QPainter>

namespace params {
namespace {

// The sections of `header` that lie in [from, to] of its viewport, as logical indexes,
// starting no earlier than `first`; `last` is -1 when none lies there.
struct SectionSpan {
    int first;
    int last;
};

SectionSpan SectionsIn(const QHeaderView& header, int from, int to, int first)
{
    // An empty header yields first 0 and last -1, so the paint loops run zero times.
    if (header.count() == 0) return {0, -1};
    const int atFrom = header.logicalIndexAt(from);
    const int atTo = header.logicalIndexAt(to);
    // logicalIndexAt returns -1 where no section lies. At the start that counts as section 0,
    // which is then raised to first; at the end the span runs to the last section. For example,
    // with 10 columns, 3 of them fixed, and an exposed rect starting at section 0 and reaching
    // past the last section, the span is {3, 9}.
    return {std::max(first, atFrom < 0 ? 0 : atFrom), atTo < 0 ? header.count() - 1 : atTo};
}

}  // namespace

FixedCellBand::FixedCellBand(Qt::Orientation orientation, FlexGrid* grid) : QHeaderView(orientation, grid), grid_(grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

QSize FixedCellBand::sizeHint() const
{
    if (orientation() == Qt::Horizontal) return {0, grid_->FixedRowsExtent()};
    return {grid_->FixedColsExtent(), 0};
}

void FixedCellBand::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    painter.fillRect(exposed, grid_->palette().brush(QPalette::Base));
    const QHeaderView& rows = *grid_->verticalHeader();
    const QHeaderView& cols = *grid_->horizontalHeader();
    const auto paint = [&](int row, int col, int x, int y) {
        grid_->PaintFixedCell(painter, {x, y, cols.sectionSize(col), rows.sectionSize(row)}, row, col);
    };
    if (orientation() == Qt::Horizontal) {
        const SectionSpan span = SectionsIn(*this, exposed.left(), exposed.right(), grid_->FixedCols());
        // The scrolled columns go across at their viewport positions, while the fixed rows go down
        // at their unscrolled positions, because this band does not scroll vertically.
        for (int c = span.first; c <= span.last; ++c)
            for (int r = 0; r < grid_->FixedRows(); ++r)
                paint(r, c, sectionViewportPosition(c), rows.sectionPosition(r));
    } else {
        const SectionSpan span = SectionsIn(*this, exposed.top(), exposed.bottom(), grid_->FixedRows());
        for (int r = span.first; r <= span.last; ++r)
            for (int c = 0; c < grid_->FixedCols(); ++c)
                paint(r, c, cols.sectionPosition(c), sectionViewportPosition(r));
    }
}

FixedCellCorner::FixedCellCorner(FlexGrid* grid) : QWidget(grid), grid_(grid) {}

void FixedCellCorner::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), grid_->palette().brush(QPalette::Base));
    const QHeaderView& rows = *grid_->verticalHeader();
    const QHeaderView& cols = *grid_->horizontalHeader();
    for (int r = 0; r < grid_->FixedRows(); ++r)
        for (int c = 0; c < grid_->FixedCols(); ++c)
            grid_->PaintFixedCell(painter, {cols.sectionPosition(c), rows.sectionPosition(r), cols.sectionSize(c),
                                            rows.sectionSize(r)},
                                  r, c);
}

}  // namespace params
