// EventsCalendar: the list of all events from a start date on, grouped by
// day (TreeView3 of the operations window's Panel12, "Поиск событий"). The
// start date (Edit3) is changed only through the date and time tool, whose
// insertion rebuilds the list.
//
// API for the panel:
//   - open(): MenuItem109 "Календарь событий" and the refresh button; fills
//     the tree and emits opened() for the window to show Panel12.
//   - tree(): the root "События", one node per day, the events below.
//   - startText(): Edit3; it receives the tool's text through the inserter.
//   - choose(node): a click on a node; an event node opens as an alarm
//     without touching its Flag.
#pragma once

#include "catalog/catalog_tree.h"
#include "text/insertion_target.h"

#include <QObject>
#include <QString>

namespace corvane {

class EventAlarms;
class Session;
class TextInserter;
class TreeNode;

class EventsCalendar : public QObject
{
    Q_OBJECT
public:
    static const QString kRootText;   // "События"
    static const QString kStartLabel; // "Запланированные события от:"
    static const QString kCaption;    // "Поиск событий"
    static const QString kStatus;     // "Установленные события"
    static constexpr int kRootImage = 55;
    static constexpr int kComingImage = 9;
    static constexpr int kPastImage = 56;
    // The data of the root and of the day nodes.
    static constexpr int kNoRecord = -1;

    EventsCalendar(Session& session, EventAlarms& alarms, TextInserter& inserter, QObject* parent = nullptr);

    CatalogTree& tree() { return tree_; }
    const CatalogTree& tree() const { return tree_; }
    const QString& startText() const { return startText_; }

    // EventCalendar. Throws Error when the start date cannot be read.
    void open();
    // True when node is an event and it was opened.
    bool choose(const TreeNode* node);

signals:
    void opened();
    void startTextChanged(const QString& text);

private:
    void takeInsertion(InsertionTarget target, const QString& text, InsertionMode mode);
    void inserted(InsertionTarget target);
    void setStartText(const QString& text);

    Session& session_;
    EventAlarms& alarms_;
    CatalogTree tree_;
    QString startText_;
};

} // namespace corvane
