#pragma once
// The normal window shows only the top band of its client area, and its edge would cut
// through the controls that reach beyond it (the project tree, the picture menu's frame),
// leaving stray pieces of them in view. While the window is pinned to its normal size,
// every control of the client area that the area's right or bottom edge cuts through is
// masked off whole. The controls stay visible and working; the maximized window, which
// shows the whole layout, clears the masks again.

#include <QObject>

class QWidget;

namespace mainwin {

class WholeControls : public QObject {
public:
    explicit WholeControls(QWidget& area);

    void SetPinned(bool pinned);
    static bool IsMaskedOff(const QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    QWidget& area_;
    bool pinned_ = false;
};

}  // namespace mainwin
