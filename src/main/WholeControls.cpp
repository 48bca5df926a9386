/*
 * Watches the area for resizes and walks its direct child widgets after each resize and after each
 * change of the pinned state. While pinned, each child that the area's right or bottom edge cuts
 * through gets the off-area mask. Any other child that carries that mask has it cleared.
 */
#include "main/WholeControls.h"

#include <QEvent>
#include <QRegion>
#include <QWidget>

namespace mainwin {
namespace {

// A mask beside the control: none of it is drawn, and the mouse passes it by.
const QRegion& NothingShown()
{
    static const QRegion beside(-1, -1, 1, 1);
    return beside;
}

bool CutByTheEdge(const QRect& control, const QRect& area)
{
    // Take an area whose right edge is at x 99. A control spanning x 50..120 starts inside and
    // ends beyond it, so it is cut. A control starting at x 100 is not cut.
    const bool reachesIn = control.left() <= area.right() && control.top() <= area.bottom();
    return reachesIn && (control.right() > area.right() || control.bottom() > area.bottom());
}

}  // namespace

WholeControls::WholeControls(QWidget& area) : QObject(&area), area_(area) { area_.installEventFilter(this); }

void WholeControls::SetPinned(bool pinned)
{
    if (pinned == pinned_) return;
    pinned_ = pinned;
    Apply();
}

bool WholeControls::IsMaskedOff(const QWidget& control) { return control.mask() == NothingShown(); }

bool WholeControls::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &area_ && event->type() == QEvent::Resize) Apply();
    return false;
}

void WholeControls::Apply()
{
    for (QWidget* control : area_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pinned_ && CutByTheEdge(control->geometry(), area_.rect())) control->setMask(NothingShown());
        else if (IsMaskedOff(*control)) control->clearMask();
    }
}

}  // namespace mainwin
