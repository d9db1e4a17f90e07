// A workspace with a root group and two clients for the event tests; the
// clock is the scripted host's, so a test moves time by setting it.
#pragma once

#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/workspace_fixture.h"
#include "workspace.h"

namespace corvane::testing {

struct EventFixture : WorkspaceFixture
{
    EventAttachment& events = ws.events();
    EventAlarms& alarms = ws.alarms();
    TreeNode* anna = nullptr;
    TreeNode* boris = nullptr;

    EventFixture()
    {
        host.clock = QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9));
        anna = build.client(root, QStringLiteral("Анна"));
        boris = build.client(root, QStringLiteral("Борис"));
        show(anna);
    }
    // An event made through the add menu on the shown element.
    int addEvent(const QDateTime& moment, const QString& title = QString(), const QString& text = QString())
    {
        events.newEvent();
        if (!title.isEmpty())
            window.setName(title);
        if (!text.isEmpty())
            events.setDescription(text);
        events.setMoment(moment.date(), moment.time().hour(), moment.time().minute(), moment.time().second());
        return events.save();
    }
    Tos& record(int index) { return catalog.table()[index]; }
    ElementTable& table() { return catalog.table(); }
    void advance(int seconds) { host.clock = host.clock.addSecs(seconds); }
};

} // namespace corvane::testing
