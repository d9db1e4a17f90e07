// A workspace with the root group "Корень" selected, and the helpers the
// macro tests share: running a text, reading a record by its address without
// creating anything, and a scratch folder for external files.
#pragma once

#include "macro/address_resolver.h"
#include "macro/quillon_interpreter.h"
#include "support/workspace_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace corvane::testing {

struct MacroFixture : WorkspaceFixture
{
    QuillonInterpreter& quillon = ws.quillon();
    QTemporaryDir dir;

    RunOutcome run(const QByteArray& text, int pendingProcess = 0) { return quillon.runText(text, pendingProcess); }

    // Runs text that must end normally.
    void prepare(const QByteArray& text)
    {
        const RunOutcome outcome = run(text);
        ASSERT_FALSE(outcome.failed) << outcome.message.toStdString();
    }

    // The record at address, read relative to the root; 0 when there is none.
    int recordAt(const QString& address)
    {
        AddressResolver resolver(catalog, RunBudget());
        resolver.setMy(root);
        const Resolution found = resolver.resolve(address, false);
        return found.failed() ? 0 : found.record;
    }
    // The content at address; "<missing>" when it does not resolve.
    QByteArray contentAt(const QString& address)
    {
        const int record = recordAt(address);
        if (!record)
            return "<missing>";
        return catalog.table()[record].payload.value_or("<none>");
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QByteArray pathBytes(const QString& name) const { return path(name).toUtf8(); }
};

} // namespace corvane::testing
