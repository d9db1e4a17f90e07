// AttachmentListView: the attachment list of the main window beside the card
// — TreeView2 on a model of the core's AttachmentList, the splitter
// (Splitter2) between card and list, the button panel Panel6 above the list,
// and the single "Вложение" button SpeedButton43 that stands in for all of
// them while the shown element has no attachments. Clicking an item opens it
// in the attachment window; the rules live in the core.
#pragma once

#include "tree_icons.h"

#include <QWidget>
#include <functional>

class QMenu;
class QSplitter;
class QToolButton;
class QTreeView;

namespace corvane {

class AttachmentList;
class AttachmentWindowState;
class Session;
class Workspace;

class AttachmentListView : public QWidget
{
    Q_OBJECT
public:
    // card goes to the left of the splitter. addMenu is PopupMenu1 and
    // operationsMenu PopupMenu2 of the main window (either may be nullptr).
    AttachmentListView(Workspace& workspace, QWidget* card, QMenu* addMenu, QMenu* operationsMenu,
                       QWidget* parent = nullptr);

    QTreeView* view() const { return view_; }

private:
    void buildLayout(QWidget* card);
    void connectCore();
    void updateArea();
    void followSelection(int row);
    void itemClicked(const QModelIndex& index);
    void showOperationsMenu(const QPoint& globalPosition);
    void popupBelow(QMenu* menu, QToolButton* button);
    QToolButton* makeButton(const char* name, const QString& caption, const QString& hint, TreeIcons::Glyph glyph);
    // Runs a command; a failure reaches the error box.
    void run(const std::function<void()>& command);

    Session& session_;
    AttachmentList& list_;
    AttachmentWindowState& window_;
    QMenu* addMenu_;
    QMenu* operationsMenu_;

    QSplitter* splitter_ = nullptr;
    QWidget* listColumn_ = nullptr; // Panel6 above TreeView2
    QWidget* buttons_ = nullptr;    // Panel6
    QTreeView* view_ = nullptr;     // TreeView2
    QToolButton* single_ = nullptr; // SpeedButton43
    // True while the view follows the core's selection: no user's choice.
    bool following_ = false;
};

} // namespace corvane
