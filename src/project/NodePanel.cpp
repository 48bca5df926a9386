/*
 * Ties the node tree, the copy and paste actions and the seven note boxes to the project and
 * parameter state. A node click clears the setting grid's value column, loads the node's texts and
 * setting block through ShowNodeNotes, fills boxes 1 to 6 and then checks the block before showing
 * it. Storing goes the other way: SaveSelectedNode hands boxes 1 to 6 and SetData to
 * SaveNodeNotes. Copy keeps a slice of SetData in ProjectState::SetDataClip, and paste writes it
 * back once. Key, double-click and mouse-move events reach the NotesTxt_ handlers through the
 * event filter.
 */
#include "project/NodePanel.h"

#include "params/SettingsBlock.h"
#include "project/ProjectMessages.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QColor>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace project {
namespace {

// ClearValueColumn does nothing on a model with 3 columns or fewer.
constexpr int kValueColumn = 3;
// Only this box reacts to a double click, which fills it with a chosen .BIN path.
constexpr int kProgramFileBox = 2;
// One hint per box, by index. WatchBox sets it as the box's tooltip, and NotesTxt_MouseMove passes
// it to the hint panel. Boxes 0 and 5 get an empty hint.
const std::array<QString, 7> kBoxHints{QString(),
                                       QStringLiteral("最多512个字"),
                                       QStringLiteral("双击选择目标文件"),
                                       QStringLiteral("保留"),
                                       QStringLiteral("保留"),
                                       QString(),
                                       QStringLiteral("最多5个字")};

}  // namespace

NodePanel::NodePanel(const NodePanelWidgets& widgets, NodePanelCallbacks callbacks,
                     params::ParamState& params, devlink::EngineState& engine, ProjectState& state,
                     common::Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      widgets_(widgets),
      callbacks_(std::move(callbacks)),
      params_(params),
      engine_(engine),
      ctx_{state, *widgets.tree, dialogs}
{
    for (int i = 0; i < static_cast<int>(widgets_.notes.size()); ++i) WatchBox(i);
    connect(widgets_.tree, &TreeView::NodeClick, this, &NodePanel::TreeView_NodeClick);
    connect(widgets_.tree, &TreeView::AfterLabelEdit, this, &NodePanel::TreeView_AfterLabelEdit);
    // Each action may be null and is then left unconnected.
    if (widgets_.Mcopydata) connect(widgets_.Mcopydata, &QAction::triggered, this, &NodePanel::Mcopydata_Click);
    if (widgets_.MPaseteData) {
        // Paste starts disabled and is enabled only by a copy, so nothing can be pasted before a
        // clip has been taken.
        widgets_.MPaseteData->setEnabled(false);
        connect(widgets_.MPaseteData, &QAction::triggered, this, &NodePanel::MPaseteData_Click);
    }
}

// A null box is skipped. QTextEdit and QPlainTextEdit are scroll areas that take their mouse input
// on the viewport, so tracking and the filter also go there. Tracking makes MouseMove arrive
// without a button held.
void NodePanel::WatchBox(int index)
{
    QWidget* box = widgets_.notes[static_cast<size_t>(index)];
    if (!box) return;
    box->setToolTip(kBoxHints[static_cast<size_t>(index)]);
    box->setMouseTracking(true);
    box->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box)) {
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(this);
    }
}

// Matches `watched` to the box that owns it, either the box itself or its viewport, and dispatches
// by event type. Events are never consumed, because the base filter's result is returned, so the
// boxes still type and scroll as usual.
bool NodePanel::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < static_cast<int>(widgets_.notes.size()); ++i) {
        QWidget* box = widgets_.notes[static_cast<size_t>(i)];
        if (!box) continue;
        const auto* area = qobject_cast<QAbstractScrollArea*>(box);
        if (watched != box && !(area && watched == area->viewport())) continue;
        switch (event->type()) {
        case QEvent::KeyRelease: NotesTxt_KeyUp(i); break;
        case QEvent::MouseButtonDblClick: NotesTxt_DblClick(i); break;
        case QEvent::MouseMove: NotesTxt_MouseMove(i); break;
        default: break;
        }
        // A watched object belongs to one box only, so the search stops at the first match.
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The text is read by widget type. A null widget or any other type gives an empty string. `box`
// must be 0 to 6.
QString NodePanel::NoteText(int box) const
{
    const QWidget* w = widgets_.notes[static_cast<size_t>(box)];
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return rich->toPlainText();
    return QString();
}

void NodePanel::SetNoteText(int box, const QString& text)
{
    QWidget* w = widgets_.notes[static_cast<size_t>(box)];
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(w)) rich->setPlainText(text);
}

void NodePanel::ClearNotes()
{
    for (int i = 0; i < static_cast<int>(widgets_.notes.size()); ++i) SetNoteText(i, QString());
}

NodeTexts NodePanel::StoredBoxTexts() const
{
    NodeTexts texts;
    // Entry i holds box i + 1, so box 0 is never stored.
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = NoteText(static_cast<int>(i) + 1);
    return texts;
}

NodePanel::StoreResult NodePanel::SaveSelectedNode()
{
    const TreeView::Node* node = widgets_.tree->SelectedItem();
    // A failed save is told apart by the selection: with a node it is NotWritten, without one it
    // is NoNode.
    if (SaveNodeNotes(ctx_, node, params_, StoredBoxTexts())) return StoreResult::Stored;
    return node ? StoreResult::NotWritten : StoreResult::NoNode;
}

void NodePanel::ClearValueColumn()
{
    QAbstractItemView* grid = widgets_.settingGrid;
    if (!grid || !grid->model()) return;
    QAbstractItemModel* model = grid->model();
    if (model->columnCount() <= kValueColumn) return;
    const int rows = model->rowCount();
    // Row 0 is the grid's title row and is left alone. Every value cell below it gets black text
    // and no value.
    for (int row = 1; row < rows; ++row) {
        const QModelIndex cell = model->index(row, kValueColumn);
        model->setData(cell, QColor(0, 0, 0), Qt::ForegroundRole);
        model->setData(cell, QString(), Qt::DisplayRole);
    }
}

// After a node click or a data paste: an intact block is shown and the link falls back
// to polling; a block that fails the check is only reported.
void NodePanel::ShowCheckedBlock(bool clickFlow)
{
    // A nonzero check result counts as a failure. The grid is then not refilled, and after a click
    // it keeps the value column that ClearValueColumn emptied.
    if (params::CheckBlockCrc(params_.SetData, params_.ProtoInfo[0]) != 0) {
        if (callbacks_.setResultPanel) callbacks_.setResultPanel(msg::DataInvalid);
        return;
    }
    if (callbacks_.setResultPanel) callbacks_.setResultPanel(msg::DataValid);
    if (callbacks_.fillSettingGrid) callbacks_.fillSettingGrid();
    engine_.Request(devlink::OpLinkCheck);
    if (callbacks_.raiseSettingGrid) callbacks_.raiseSettingGrid();
    // Only a paste enables the store entry. A click shows only what the node already holds.
    if (!clickFlow && callbacks_.enableStoreEntry) callbacks_.enableStoreEntry(true);
}

void NodePanel::TreeView_NodeClick(QTreeWidgetItem* node)
{
    if (!node) return;
    ClearValueColumn();
    if (widgets_.MNodeCut) widgets_.MNodeCut->setEnabled(true);
    NodeTexts texts;
    if (!ShowNodeNotes(ctx_, node, params_, texts)) {
        // The panel still holds another node's data: the node it failed to load is no
        // target for a store.
        widgets_.tree->ClearSelectedNode();
        return;
    }
    // Box 0 is not part of a node's stored texts, so it is emptied rather than left with the
    // previous node's text.
    SetNoteText(0, QString());
    for (size_t i = 0; i < texts.size(); ++i) SetNoteText(static_cast<int>(i) + 1, texts[i]);
    ShowCheckedBlock(true);
}

void NodePanel::TreeView_AfterLabelEdit(QTreeWidgetItem* node, const QString& newString, bool* cancel)
{
    // The tree raises this only for a committed edit, an emptied label included; an edit
    // left with Escape raises nothing, so it cannot reach the stored title.
    if (cancel) *cancel = !RenameNode(ctx_, node, newString);
}

void NodePanel::Mcopydata_Click()
{
    // Takes DataLen + 1 bytes, capped at SetData's size. For example, DataLen 99 gives 100 bytes,
    // but if SetData holds only 64 bytes then 64 are taken.
    const size_t count = std::min(static_cast<size_t>(params_.ProtoInfo[0].DataLen) + 1, params_.SetData.size());
    ctx_.state.SetDataClip.assign(params_.SetData.begin(), params_.SetData.begin() + static_cast<long>(count));
    if (widgets_.MPaseteData) widgets_.MPaseteData->setEnabled(true);
}

void NodePanel::MPaseteData_Click()
{
    const common::Bytes& clip = ctx_.state.SetDataClip;
    if (clip.empty()) return;
    // A clip shorter than SetData overwrites only its own length, and the rest keeps its current
    // bytes. Paste is then disabled again, so each copy pastes once.
    std::copy_n(clip.begin(), std::min(clip.size(), params_.SetData.size()), params_.SetData.begin());
    if (widgets_.MPaseteData) widgets_.MPaseteData->setEnabled(false);
    ShowCheckedBlock(false);
}

void NodePanel::NotesTxt_DblClick(int index)
{
    if (index != kProgramFileBox) return;
    const QString chosen =
        ctx_.dialogs.OpenFileName(QString(), QStringLiteral("文件(*.BIN)|*.BIN"), QString());
    // A cancelled dialog returns an empty name and leaves the box unchanged.
    if (chosen.isEmpty()) return;
    SetNoteText(kProgramFileBox, chosen);
    if (callbacks_.enableStoreEntry) callbacks_.enableStoreEntry(true);
}

// A key release in any box enables the store entry, whether or not the text changed.
void NodePanel::NotesTxt_KeyUp(int)
{
    if (callbacks_.enableStoreEntry) callbacks_.enableStoreEntry(true);
}

void NodePanel::NotesTxt_MouseMove(int index)
{
    if (!callbacks_.setHintPanel) return;
    const QWidget* box = widgets_.notes[static_cast<size_t>(index)];
    callbacks_.setHintPanel(box ? box->toolTip() : QString());
}

}  // namespace project
