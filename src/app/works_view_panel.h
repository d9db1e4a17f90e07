// WorksViewPanel: the works mode of Panel12 of the operations window
// ("Поиск по контуру планирования"). It lends TreeView3 of the events
// calendar panel a model over WorksView's tree, hides the events controls
// and shows the legend Image14 "- проконтролированные работы / " and
// Image15 "- требуют контроля". A click on a work opens it in the
// attachment window with "Перейти". Escape closes the operations window.
#pragma once

#include <QIcon>
#include <QObject>

class QWidget;

namespace corvane {

class CatalogTreeModel;
class EventsCalendarPanel;
class OperationsWindow;
class Workspace;

class WorksViewPanel : public QObject
{
    Q_OBJECT
public:
    WorksViewPanel(Workspace& workspace, EventsCalendarPanel& panel, OperationsWindow* operations,
                   QObject* parent = nullptr);

    // MenuItem110 "Контроль работ".
    void open();

    static QIcon controlledIcon();
    static QIcon pendingIcon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOpened();
    void leave();

    Workspace& workspace_;
    EventsCalendarPanel& panel_;
    OperationsWindow* operations_;
    CatalogTreeModel* model_;
    QWidget* legend_;
};

} // namespace corvane
