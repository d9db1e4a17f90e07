// EventsCalendarPanel (Panel12 of the operations window, "Поиск событий"):
// the events from a start date on, by day. The start date (Edit3) is
// read-only; SpeedButton56 changes it through the date and time tool, whose
// insertion rebuilds the list; SpeedButton12 rebuilds it as it stands. A
// click on an event opens it in the attachment window with "Перейти".
#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeView;

namespace corvane {

class CatalogTreeModel;
class EventsCalendar;
class OperationsWindow;
class TextTools;
class Workspace;

class EventsCalendarPanel : public QWidget
{
    Q_OBJECT
public:
    // The panel joins operations (when given) as one of its panels; tools
    // (when given) serve SpeedButton56.
    EventsCalendarPanel(Workspace& workspace, OperationsWindow* operations, TextTools* tools,
                        QWidget* parent = nullptr);

    // MenuItem109 "Календарь событий": builds the list and shows the panel.
    // Throws Error when the start date cannot be read.
    void open();

    // The pictures of the calendar's images 55 (the root) and 56 (a past event).
    static QIcon rootIcon();
    static QIcon pastIcon();

    // The works view shares this panel: it puts its own model into
    // TreeView3, hides the events controls and adds its legend. A click goes
    // to whichever model the tree shows.
    QTreeView* treeView() const { return tree_; }
    void setEventsControlsVisible(bool visible);
    void addBelowTree(QWidget* widget);

signals:
    // The panel shows the events calendar again.
    void eventsModeShown();

private:
    void showOpened();
    void nodeClicked(const QModelIndex& index);
    void changeStartDate();
    void refresh();

    Workspace& workspace_;
    EventsCalendar& calendar_;
    OperationsWindow* operations_;
    TextTools* tools_;
    QLabel* startLabel_;
    QLineEdit* start_;
    QToolButton* changeStart_;
    QToolButton* refresh_;
    QTreeView* tree_;
    CatalogTreeModel* model_;
};

} // namespace corvane
