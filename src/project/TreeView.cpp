/*
 * Keeps a QTreeWidget and two lookups in step: nodes_ holds the items in the order they were added
 * (indexes from 1), and nodesByKey_ finds them by key. AddNode fills both, and ForgetSubtree
 * empties both for a subtree before its items are deleted. Label edits pass through
 * LabelEditDelegate, which commits only when no AfterLabelEdit slot cancels. The input handlers
 * note the selection at the start of a key or mouse press, and whether itemClicked fired, so a
 * selection changed without a click still raises NodeClick.
 */
#include "project/TreeView.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QStyledItemDelegate>
#include <algorithm>

namespace project {
namespace {

// The key and image index live in column 0's item data under these roles.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

// Commits a label only after the tree's AfterLabelEdit has had the chance to cancel it.
class LabelEditDelegate : public QStyledItemDelegate {
public:
    explicit LabelEditDelegate(TreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // When the editor is not a QLineEdit, the item's current text is what gets confirmed.
        const QString text = line ? line->text() : index.data().toString();
        // When the edit is cancelled the model is never touched, so the label keeps its old text.
        if (tree_->ConfirmLabelEdit(index, text)) QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TreeView* tree_;
};

}  // namespace

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeView"));
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // An edit opens on a click on the already selected node or on the platform's edit key, never
    // on a first click.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new LabelEditDelegate(this));
    // Tracking makes move events, and so TreeMouseMove, arrive with no button pressed.
    setMouseTracking(true);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // Set before the signal, so ReportSelectionWithoutClick raises no second NodeClick for the
        // same input.
        clicked_ = true;
        emit NodeClick(item);
    });
    connect(this, &QTreeWidget::itemExpanded, this, &TreeView::OnExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &TreeView::OnCollapsed);
}

void TreeView::ClearNodes()
{
    // The vector and hash hold raw pointers to the items that clear() deletes, so all three are
    // emptied together.
    nodes_.clear();
    nodesByKey_.clear();
    clear();
}

TreeView::Node* TreeView::AddNode(const QString& relativeKey, Relationship relationship,
                                  const QString& key, const QString& text)
{
    // A duplicate key is rejected before any item is made, so nothing is left half-added.
    if (NodeByKey(key)) return nullptr;
    Node* relative = nullptr;
    if (!relativeKey.isEmpty()) {
        relative = NodeByKey(relativeKey);
        if (!relative) return nullptr;
    }
    auto* node = new QTreeWidgetItem;
    node->setData(0, kKeyRole, key);
    node->setData(0, kImageRole, 0);
    node->setText(0, text);
    // Without this flag the edit triggers open no editor.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (!relative) {
        addTopLevelItem(node);
    } else if (relationship == Relationship::Child) {
        relative->addChild(node);
    } else if (Node* parent = relative->parent()) {
        // Inserting at the relative's own position pushes it down one place: a relative at
        // position 2 moves to 3 and the new node takes 2.
        parent->insertChild(parent->indexOfChild(relative), node);
    } else {
        insertTopLevelItem(indexOfTopLevelItem(relative), node);
    }
    nodes_.push_back(node);
    nodesByKey_.insert(key, node);
    return node;
}

TreeView::Node* TreeView::NodeAt(int index) const
{
    // Index 0, which IndexOf returns for an unknown node, gives nullptr.
    if (index < 1 || index > Count()) return nullptr;
    return nodes_[static_cast<size_t>(index - 1)];
}

int TreeView::IndexOf(const Node* node) const
{
    const auto found = std::find(nodes_.begin(), nodes_.end(), node);
    // Example: the third node added has index 3; nullptr or an unknown node gives 0.
    return found == nodes_.end() ? 0 : static_cast<int>(found - nodes_.begin()) + 1;
}

TreeView::Node* TreeView::NodeByKey(const QString& key) const
{
    return nodesByKey_.value(key, nullptr);
}

QString TreeView::KeyOf(const Node* node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

std::vector<TreeView::Node*> TreeView::Subtree(Node* node)
{
    // A work list instead of recursion, so that no nesting depth can exhaust the stack.
    std::vector<Node*> subtree;
    std::vector<Node*> pending{node};
    while (!pending.empty()) {
        Node* current = pending.back();
        pending.pop_back();
        subtree.push_back(current);
        // Children are pushed last to first so they come off the list in tree order.
        for (int i = current->childCount() - 1; i >= 0; --i) pending.push_back(current->child(i));
    }
    return subtree;
}

// Drops `node` and its subtree from the collection in one pass over it.
void TreeView::ForgetSubtree(Node* node)
{
    QSet<const Node*> subtree;
    for (const Node* current : Subtree(node)) {
        subtree.insert(current);
        nodesByKey_.remove(KeyOf(current));
    }
    // Remaining nodes keep their order and move down to fill the gap: removing a childless node at
    // index 2 makes the old index 3 the new 2.
    std::erase_if(nodes_, [&](const Node* n) { return subtree.contains(n); });
}

bool TreeView::RemoveAt(int index)
{
    Node* node = NodeAt(index);
    if (!node) return false;
    // The selection does not pass to a neighbour: a node selected by no one's choice
    // would be taken for the node whose data the window shows.
    if (IsWithin(currentItem(), node) || IsWithin(SelectedItem(), node)) ClearSelectedNode();
    // This has to come before the delete, because KeyOf reads data from the items.
    ForgetSubtree(node);
    delete node;  // takes its subtree with it
    return true;
}

void TreeView::ClearSelectedNode()
{
    clearSelection();
    setCurrentItem(nullptr);
}

bool TreeView::RemoveByKey(const QString& key)
{
    // An unknown key gives IndexOf(nullptr) == 0, so RemoveAt returns false.
    return RemoveAt(IndexOf(NodeByKey(key)));
}

TreeView::Node* TreeView::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TreeView::SetSelected(Node* node, bool selected)
{
    if (!node) return;
    // Selecting also makes the node current; deselecting leaves the current item as it was.
    if (selected) setCurrentItem(node);
    node->setSelected(selected);
}

QString TreeView::NodeText(const Node* node) { return node ? node->text(0) : QString(); }
// `node` must not be null here, unlike in the getters.
void TreeView::SetNodeText(Node* node, const QString& text) { node->setText(0, text); }
int TreeView::NodeImage(const Node* node) { return node ? node->data(0, kImageRole).toInt() : 0; }
void TreeView::SetNodeImage(Node* node, int image) { node->setData(0, kImageRole, image); }

void TreeView::SetNodeExpanded(Node* node, bool expanded)
{
    if (!node) return;
    // itemExpanded and itemCollapsed are raised while setExpanded runs, so the handlers see the
    // flag still set.
    settingExpanded_ = true;
    node->setExpanded(expanded);
    settingExpanded_ = false;
}

void TreeView::StartLabelEdit(Node* node)
{
    if (node) editItem(node, 0);
}

bool TreeView::IsWithin(const Node* node, const Node* ancestor)
{
    for (const Node* n = node; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

int TreeView::ChainLength(const Node* parent) const
{
    return parent ? parent->childCount() : topLevelItemCount();
}

TreeView::Node* TreeView::ChainAt(const Node* parent, int position) const
{
    if (position < 0 || position >= ChainLength(parent)) return nullptr;
    return parent ? parent->child(position) : topLevelItem(position);
}

int TreeView::PositionOf(const Node* node) const
{
    const Node* parent = node->parent();
    // The const_cast only satisfies Qt's signatures; the node is not changed. `node` must not be
    // null.
    return parent ? parent->indexOfChild(const_cast<Node*>(node)) : indexOfTopLevelItem(const_cast<Node*>(node));
}

bool TreeView::ConfirmLabelEdit(const QModelIndex& index, const QString& newText)
{
    Node* node = itemFromIndex(index);
    // With no slot connected, or none that sets it, the edit commits.
    bool cancel = false;
    emit AfterLabelEdit(node, newText, &cancel);
    return !cancel;
}

void TreeView::OnExpanded(QTreeWidgetItem* node)
{
    if (!settingExpanded_) emit NodeExpand(node);
}

void TreeView::OnCollapsed(QTreeWidgetItem* node)
{
    if (!settingExpanded_) emit NodeCollapse(node);
}

// The right button only opens the pop-up menu; the commands work on the node that was
// selected before, so a right press does not move the selection.
void TreeView::mousePressEvent(QMouseEvent* event)
{
    // The release still reaches mouseReleaseEvent, so a right button raises TreeMouseUp.
    if (event->button() == Qt::RightButton) return;
    // Noted before the base handler, which may move the selection.
    selectedBeforeInput_ = SelectedItem();
    clicked_ = false;
    QTreeWidget::mousePressEvent(event);
}

void TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base release raises itemClicked, which sets clicked_ before the check below.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) ReportSelectionWithoutClick();
    emit TreeMouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void TreeView::keyPressEvent(QKeyEvent* event)
{
    selectedBeforeInput_ = SelectedItem();
    clicked_ = false;
    QTreeWidget::keyPressEvent(event);
    // Example: Down moves from A to B, so the selection before was A, it is now B, and no click
    // came, which raises NodeClick(B).
    ReportSelectionWithoutClick();
}

// A node the user selects with the keys, or by dragging the pressed mouse onto it, is
// taken as clicked, so the window shows the data of the node a store writes into.
void TreeView::ReportSelectionWithoutClick()
{
    Node* selected = SelectedItem();
    if (selected && selected != selectedBeforeInput_ && !clicked_) emit NodeClick(selected);
    // Reset so each input compares only with the selection noted at its own start.
    selectedBeforeInput_ = nullptr;
}

void TreeView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    emit TreeMouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

}  // namespace project
