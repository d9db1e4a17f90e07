// A workspace with a root group and two clients for the control kinds; the
// clock is the scripted host's.
#pragma once

#include "control/payload_strings.h"
#include "support/workspace_fixture.h"

namespace corvane::testing {

struct ControlFixture : WorkspaceFixture
{
    PlannedWork& works = ws.works();
    WorksView& view = ws.worksView();
    ParameterAttachment& parameters = ws.parameters();
    TreeNode* anna = nullptr;
    TreeNode* boris = nullptr;

    ControlFixture()
    {
        host.clock = QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9));
        anna = build.client(root, QStringLiteral("Анна"));
        boris = build.client(root, QStringLiteral("Борис"));
        show(anna);
    }
    Tos& record(int index) { return catalog.table()[index]; }
    // A work made through the add menu on the shown element.
    int addWork(const QString& title, int state = 0, const QString& note = QString())
    {
        works.operation(PlannedWork::OpenNew);
        window.setName(title);
        works.setState(state);
        works.setNote(note);
        return works.create();
    }
    int addParameter(const QString& title, const QString& value, const QString& lower = QString(),
                     const QString& upper = QString())
    {
        parameters.operation(ParameterAttachment::OpenNew);
        window.setName(title);
        parameters.setValue(value);
        parameters.openSettings();
        parameters.setSettingsLower(lower);
        parameters.setSettingsUpper(upper);
        parameters.takeSettings();
        return parameters.create();
    }
    // Opens the list item showing record, as a click on it does.
    void open(int record)
    {
        for (int row = 0; row < list.count(); ++row) {
            if (list.recordAt(row) == record)
                list.select(row);
        }
        window.openAttachment();
    }
    const TreeNode* viewNode(int record)
    {
        const TreeNode* root = view.tree().firstRoot();
        for (int row = 0; root && row < root->childCount(); ++row) {
            if (root->child(row)->data() == record)
                return root->child(row);
        }
        return nullptr;
    }
    QStringList stored(int index, int count = 5)
    {
        return PayloadStrings::decode(record(index).payload.value_or(QByteArray()), count);
    }
};

} // namespace corvane::testing
