// The copies of file attachments written to open them outside the program:
// they go when the catalog is closed or the program ends, except a copy the
// user changed and has not taken back, and nothing else is touched.
#include "cards/attachment_list.h"
#include "cards/attachment_window_state.h"
#include "cards/general_attachments.h"
#include "platform/paths.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/workspace_fixture.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Three file attachments opened outside: one left alone, one changed
// outside and taken back, one changed outside and not taken back; and a
// file of someone else's in the copies folder.
struct Copies
{
    QString untouched;
    QString takenBack;
    QString changed;
    QString foreign;
};

Copies openThree(Workspace& ws, ScriptedHost& host)
{
    Catalog& catalog = ws.session().catalog();
    CatalogBuilder build(catalog);
    TreeNode* root = catalog.tree().firstRoot();
    if (!root)
        root = build.group(nullptr, QStringLiteral("Корень"));
    TreeNode* client = build.client(root, QStringLiteral("Клиент"));
    for (const char* name : {"отчет", "план", "смета"}) {
        const int record = build.attach(client, kind::File, QString::fromUtf8(name), QByteArray(name));
        catalog.table()[record].text = QStringLiteral(".txt");
    }
    catalog.tree().select(client);
    ws.session().showElement();
    QStringList paths;
    for (int row = 0; row < 3; ++row) {
        ws.attachments().select(row);
        ws.attachmentWindow().openAttachment();
        ws.generalAttachments().openFileOutside();
        paths << host.opened.last().toLocalFile();
    }
    Copies copies{paths[0], paths[1], paths[2], paths::workFolder() + QStringLiteral("copies/999/чужой.txt")};
    write(copies.takenBack, "план, правка");
    ws.attachments().select(1);
    ws.attachmentWindow().openAttachment();
    ws.generalAttachments().updateFileFromCopy();
    write(copies.changed, "смета, правка, не взятая назад");
    write(copies.foreign, "чужое");
    return copies;
}

void expectCleanedUp(const Copies& copies)
{
    EXPECT_FALSE(QFile::exists(copies.untouched));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copies.untouched).absolutePath())) << "its own folder goes too";
    EXPECT_FALSE(QFile::exists(copies.takenBack));
    EXPECT_EQ(contentOf(copies.changed), QByteArray("смета, правка, не взятая назад"));
    EXPECT_EQ(contentOf(copies.foreign), QByteArray("чужое"));
}

} // namespace

TEST(TemporaryCopies, GoWhenTheCatalogIsClosedOrTheProgramEnds)
{
    const struct
    {
        const char* name;
        std::function<void(Workspace&)> close;
    } ways[] = {
        {"a new catalog",
         [](Workspace& ws) {
             ws.lifecycle().newCatalog();
         }},
        {"undo",
         [](Workspace& ws) {
             ws.checkpoints().saveUndoSnapshot();
             ws.checkpoints().undo();
         }},
        {"the program ends", nullptr},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        QDir(paths::workFolder()).removeRecursively();
        ScriptedHost host;
        auto ws = std::make_unique<Workspace>(host);
        ws->checkpoints().prepareWorkFolders();
        const Copies copies = openThree(*ws, host);
        ASSERT_TRUE(QFile::exists(copies.untouched));
        ws->session().catalog().clearModified();
        if (way.close)
            way.close(*ws);
        else
            ws.reset();
        expectCleanedUp(copies);
        // Nothing is asked or reported on the way.
        EXPECT_TRUE(host.questions.isEmpty());
        EXPECT_TRUE(host.warnings.isEmpty());
    }
}

TEST(TemporaryCopies, AShownElementOrAnotherAttachmentKeepsThem)
{
    corvane::testing::WorkspaceFixture f;
    const Copies copies = openThree(f.ws, f.host);
    f.show(f.root);
    f.ws.session().catalog().markModified();
    EXPECT_TRUE(QFile::exists(copies.untouched));
    EXPECT_TRUE(QFile::exists(copies.takenBack));
}

TEST(TemporaryCopies, OpeningAgainNeverWritesOverWorkNotTakenBack)
{
    corvane::testing::WorkspaceFixture f;
    const Copies copies = openThree(f.ws, f.host);
    // "Открыть" once more on each: the copy changed outside opens as it is,
    // the others are written afresh from the catalog.
    ASSERT_TRUE(QFile::remove(copies.untouched));
    for (int row = 0; row < 3; ++row) {
        f.list.select(row);
        f.window.openAttachment();
        f.ws.generalAttachments().openFileOutside();
    }
    EXPECT_EQ(f.host.opened.last().toLocalFile(), copies.changed);
    EXPECT_EQ(contentOf(copies.changed), QByteArray("смета, правка, не взятая назад"));
    EXPECT_EQ(contentOf(copies.takenBack), QByteArray("план, правка"));
    EXPECT_EQ(contentOf(copies.untouched), QByteArray("отчет"));
    EXPECT_TRUE(f.window.controls().updateFile);
    // And it can still be taken back.
    f.ws.generalAttachments().updateFileFromCopy();
    EXPECT_EQ(f.catalog.table()[f.list.recordAt(2)].payload, QByteArray("смета, правка, не взятая назад"));
}
