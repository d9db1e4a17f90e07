/*
 * Builds the works control view. isActive reads only the first payload string of a work record,
 * rows collects the active works in table order with their control flags, and open builds one root
 * node with a child for each active work. When every active work is already controlled, open
 * clears all of their flags, marks the catalog modified and emits opened. markControlled later
 * repaints one node, but only while shown_ holds; leave clears it, and the calendar's opened
 * signal calls leave.
 */
#include "works_view.h"

#include "cards/events_calendar.h"
#include "catalog/session.h"
#include "payload_strings.h"
#include "platform/error.h"

namespace corvane {

const QString WorksView::kRootText = QStringLiteral("Активные работы");
const QString WorksView::kCaption = QStringLiteral("Поиск по контуру планирования");
const QString WorksView::kControlledLegend = QStringLiteral("- проконтролированные работы / ");
const QString WorksView::kPendingLegend = QStringLiteral("- требуют контроля");

// Without this link, markControlled would keep repainting a tree that the shared panel no longer
// shows.
WorksView::WorksView(Session& session, EventsCalendar& calendar, QObject* parent) : QObject(parent), session_(session)
{
    // Panel12 is shared: once it shows the calendar, no work node is on view.
    connect(&calendar, &EventsCalendar::opened, this, &WorksView::leave);
}

bool WorksView::isActive(const Tos& record)
{
    if (record.kind != kind::Work || !record.payload)
        return false;
    // The reader throws Error on a damaged payload; catching it here makes one bad record drop out
    // of the view instead of stopping it.
    try {
        PayloadStrings::Reader reader(*record.payload);
        return reader.next() == QLatin1String("0");
    } catch (const Error&) {
        return false;
    }
}

std::vector<WorksView::Row> WorksView::rows(const ElementTable& table)
{
    std::vector<Row> rows;
    bool allControlled = true;
    // Table indices run from 1 to count inclusive, and Row::record keeps that index.
    for (int i = 1; i <= table.count(); ++i) {
        const Tos& record = table[i];
        if (isActive(record)) {
            rows.push_back({i, record.flag});
            allControlled = allControlled && record.flag;
        }
    }
    // Cycle rule: when every active work is flagged, all rows show as pending, so flags true and
    // true become false and false. One unflagged work keeps every flag as stored.
    if (allControlled) {
        for (Row& row : rows)
            row.controlled = false;
    }
    return rows;
}

void WorksView::open()
{
    ElementTable& table = session_.catalog().table();
    // One decoding pass; the second walk goes over the active works alone.
    const std::vector<Row> active = rows(table);
    // The flags are read from the table rather than from row.controlled, because rows() has
    // already applied the cycle rule to its copies.
    bool allControlled = true;
    for (const Row& row : active)
        allControlled = allControlled && table[row.record].flag;

    tree_.beginUpdate();
    tree_.clear();
    // The root carries kNoRecord rather than a table index, and markControlled only searches its
    // children.
    TreeNode* root = tree_.addChild(nullptr, kRootText, kRootImage, kNoRecord);
    for (const Row& row : active) {
        Tos& record = table[row.record];
        if (allControlled)
            record.flag = false;
        const int image = record.flag ? kControlledImage : kPendingImage;
        tree_.addChild(root, record.name, image, row.record);
    }
    tree_.setExpanded(root, true);
    tree_.endUpdate();
    tree_.select(root);
    // The flags are stored: a new cycle must reach the file.
    if (allControlled && !active.empty())
        session_.catalog().markModified();
    shown_ = true;
    emit opened();
}

void WorksView::markControlled(int record)
{
    if (!shown_)
        return;
    const TreeNode* root = tree_.firstRoot();
    if (!root)
        return;
    for (int row = 0; row < root->childCount(); ++row) {
        TreeNode* node = root->child(row);
        // A child's data is the table index given to addChild in open.
        if (node->data() == record) {
            tree_.setImage(node, kControlledImage);
            return;
        }
    }
}

} // namespace corvane
