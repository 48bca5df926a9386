#pragma once
// The fixed rows along the top of a FlexGrid and its fixed columns down the left side,
// drawn beside the grid's viewport so that they stay in view while the other cells
// scroll. Each band is also the grid's header in its direction, which holds the row
// heights or column widths; the corner where the two bands meet is drawn apart.

#include <QHeaderView>
#include <QWidget>

namespace params {

class FlexGrid;

// Horizontal: the fixed rows, with the columns as scrolled. Vertical: the fixed columns,
// with the rows as scrolled.
class FixedCellBand : public QHeaderView {
public:
    FixedCellBand(Qt::Orientation orientation, FlexGrid* grid);

    // As high as the fixed rows (horizontal) or as wide as the fixed columns (vertical).
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The band draws no current section, so it has nothing to look up when the current
    // cell moves; Qt's header would find the old and new section's position, and after
    // a row was added or resized that walks every row.
    void currentChanged(const QModelIndex&, const QModelIndex&) override {}

private:
    FlexGrid* grid_;
};

// The cells that are both in a fixed row and in a fixed column; they never scroll.
class FixedCellCorner : public QWidget {
public:
    explicit FixedCellCorner(FlexGrid* grid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FlexGrid* grid_;
};

}  // namespace params
