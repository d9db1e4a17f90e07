// WorksView: the works control view ("Контроль работ", TreeView3 of the
// operations window's Panel12 in its works mode): every work of the catalog
// that is in progress, in table order, each shown as controlled (53) or as
// requiring control (54) in the current control cycle. When every active
// work has been controlled, building the view starts a new cycle.
//
// API for the panel:
//   - open(): MenuItem110; builds tree() and emits opened().
//   - shown(): the view is what Panel12 shows; leave() when the panel turns
//     to something else (the events calendar clears it by itself).
//   - rows(): the view as data, for scripts; flags untouched.
#pragma once

#include "catalog/catalog_tree.h"

#include <QObject>
#include <QString>
#include <vector>

namespace corvane {

class ElementTable;
class EventsCalendar;
class Session;
struct Tos;

class WorksView : public QObject
{
    Q_OBJECT
public:
    static const QString kRootText;         // "Активные работы"
    static const QString kCaption;          // "Поиск по контуру планирования"
    static const QString kControlledLegend; // "- проконтролированные работы / "
    static const QString kPendingLegend;    // "- требуют контроля"
    static constexpr int kRootImage = 51;
    static constexpr int kControlledImage = 53;
    static constexpr int kPendingImage = 54;
    static constexpr int kNoRecord = -1;

    WorksView(Session& session, EventsCalendar& calendar, QObject* parent = nullptr);

    CatalogTree& tree() { return tree_; }
    const CatalogTree& tree() const { return tree_; }
    bool shown() const { return shown_; }
    void leave() { shown_ = false; }

    // WorkOperation 8.
    void open();
    // A work opened from the view was saved: its node turns controlled, but
    // only while the view is what the panel shows.
    void markControlled(int record);

    // A work in progress: stored state "0". Reads only the state string; a
    // damaged payload is no active work.
    static bool isActive(const Tos& record);

    struct Row
    {
        int record = 0;
        bool controlled = false;
    };
    // The active works in view order, controlled as the view would show them
    // (the cycle rule included), without changing any flag.
    static std::vector<Row> rows(const ElementTable& table);

signals:
    void opened();

private:
    Session& session_;
    CatalogTree tree_;
    bool shown_ = false;
};

} // namespace corvane
