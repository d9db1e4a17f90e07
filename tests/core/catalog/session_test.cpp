/*
 * Tests for Session: the caption built from the current file name, the startup and the new empty
 * catalogs, showing an element's card, and the access-code dialog with its effect on the modified
 * flag. Each test builds a Session over a ScriptedHost, and every test but the last builds it
 * afresh. The default access code comes from paths::defaultAccessCode, which the last test shows
 * is read from an environment variable with a fixed fallback.
 */
#include "catalog/images.h"
#include "catalog/session.h"
#include "platform/paths.h"
#include "support/scripted_host.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::ScriptedHost;

// displayName drops the folder and only the last extension. "archive.2012.crvn" keeps
// "archive.2012". A name made only of an extension, such as ".crvn", is kept whole. A name with no
// dot, or with no folder, comes back unchanged.
TEST(Session, CaptionShowsTheFileNameWithoutFolderAndExtension)
{
    struct Case
    {
        const char* file;
        const char* display;
    };
    const Case cases[] = {
        {"Новый", "Новый"},
        {"/home/u/Клиенты.crvn", "Клиенты"},
        {"/home/u/archive.2012.crvn", "archive.2012"},
        {"/home/u/.crvn", ".crvn"},
        {"/home/u/noext", "noext"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Session::displayName(QString::fromUtf8(c.file)), QString::fromUtf8(c.display)) << c.file;

    // A fresh session shows the new-file name in its caption before any file is set.
    ScriptedHost host;
    Session session(host);
    EXPECT_EQ(session.caption(), QStringLiteral("Corvane 2.01 (Новый)"));
    QSignalSpy captions(&session, &Session::captionChanged);
    // The catalog is marked modified first, so the later check shows that setCurrentFile clears
    // the flag.
    session.catalog().markModified();
    session.setCurrentFile(QStringLiteral("/tmp/Клиенты.crvn"));
    EXPECT_EQ(session.caption(), QStringLiteral("Corvane 2.01 (Клиенты)"));
    EXPECT_FALSE(session.catalog().isModified());
    // Exactly one captionChanged is emitted for the change of file, and it carries the caption as
    // it stands afterwards.
    ASSERT_EQ(captions.count(), 1);
    EXPECT_EQ(captions.at(0).at(0).toString(), session.caption());
}

// The startup catalog has a single root node. That node is selected, has the group image and data
// 1, which is the index of its record in the table. The catalog is left unmodified and the
// controls live.
TEST(Session, StartUpCatalogIsOneUnnamedRootGroup)
{
    ScriptedHost host;
    Session session(host);
    session.buildStartupCatalog();
    const CatalogTree& tree = session.catalog().tree();
    ASSERT_EQ(tree.nodeCount(), 1);
    TreeNode* root = tree.firstRoot();
    EXPECT_EQ(tree.selected(), root);
    EXPECT_EQ(root->text(), QStringLiteral("<Группа>"));
    EXPECT_EQ(root->image(), image::Group);
    const Tos& record = session.catalog().recordOf(root);
    EXPECT_EQ(root->data(), 1);
    EXPECT_EQ(record.kind, kind::Group);
    EXPECT_EQ(record.name, QStringLiteral("<Группа>"));
    EXPECT_FALSE(session.catalog().isModified());
    EXPECT_EQ(session.elementStatus(), QStringLiteral("Просмотр-корректировка данных группы"));
    EXPECT_TRUE(session.controlsLive());
}

// newEmptyCatalog resets the tree to one root named "<Группа...>" (unlike the startup "<Группа>")
// and the table to one record. It marks the catalog modified but keeps the current file name.
TEST(Session, NewEmptyCatalogReplacesEverythingButTheFileName)
{
    ScriptedHost host;
    Session session(host);
    session.buildStartupCatalog();
    CatalogTree& tree = session.catalog().tree();
    tree.addChild(tree.firstRoot(), QStringLiteral("x"), image::Client, session.catalog().newElementRecord());
    session.setCurrentFile(QStringLiteral("/tmp/a.crvn"));
    session.newEmptyCatalog();
    EXPECT_EQ(tree.nodeCount(), 1);
    EXPECT_EQ(tree.firstRoot()->text(), QStringLiteral("<Группа...>"));
    EXPECT_EQ(tree.firstRoot()->data(), 1);
    EXPECT_EQ(session.catalog().table().count(), 1);
    EXPECT_TRUE(session.catalog().isModified());
    EXPECT_EQ(session.currentFileName(), QStringLiteral("/tmp/a.crvn"));
}

// The record name holds a CR LF pair. showElement writes it into the node with the pair turned
// into one space and switches to the client status text.
TEST(Session, ShowElementJoinsNameLinesAndNamesTheCard)
{
    ScriptedHost host;
    Session session(host);
    session.buildStartupCatalog();
    CatalogTree& tree = session.catalog().tree();
    const int index = session.catalog().newElementRecord();
    session.catalog().table()[index].name = QStringLiteral("Иванов\r\nИван");
    TreeNode* client = tree.addChild(tree.firstRoot(), QString(), image::Client, index);
    tree.select(client);
    bool liveWhileShown = true;
    // The slot records controlsLive while elementShown is being delivered. The checks below show
    // the controls are off during the signal and live again once showElement returns.
    QObject::connect(&session, &Session::elementShown, [&](int) { liveWhileShown = session.controlsLive(); });
    session.showElement();
    EXPECT_EQ(client->text(), QStringLiteral("Иванов Иван"));
    EXPECT_EQ(session.elementStatus(), QStringLiteral("Просмотр-корректировка данных клиента"));
    EXPECT_FALSE(liveWhileShown);
    EXPECT_TRUE(session.controlsLive());
}

// changeAccessCode takes the active code, the new code and its repetition, and reports a
// CodeChange.
TEST(Session, AccessCodeDialogRules)
{
    const QString standard = paths::defaultAccessCode();
    ScriptedHost host;
    Session session(host);
    EXPECT_EQ(session.accessCode(), standard);
    EXPECT_TRUE(session.hasDefaultCode());

    // With the default code the active field is not asked for.
    EXPECT_EQ(session.changeAccessCode(QStringLiteral("whatever"), QStringLiteral("a"), QStringLiteral("b")),
              Session::CodeChange::NewCodesDiffer);
    // A refused change leaves the code as it was.
    EXPECT_EQ(session.accessCode(), standard);
    EXPECT_EQ(session.changeAccessCode(QString(), QStringLiteral("Код"), QStringLiteral("Код")),
              Session::CodeChange::Accepted);
    EXPECT_EQ(session.accessCode(), QStringLiteral("Код"));

    // A code of the user's must be named exactly before it can change.
    EXPECT_EQ(session.changeAccessCode(QStringLiteral("код"), QString(), QString()),
              Session::CodeChange::ActiveCodeWrong);
    EXPECT_EQ(session.accessCode(), QStringLiteral("Код"));
    // Both new fields empty: back to the default code.
    EXPECT_EQ(session.changeAccessCode(QStringLiteral("Код"), QString(), QString()), Session::CodeChange::Accepted);
    EXPECT_TRUE(session.hasDefaultCode());
}

// Each case starts from a fresh session. clearModified runs after any preset code, so the flag
// shows only what the change under test did. A change counts when the code really differs: " Код с
// пробелом " keeps its spaces, and "код" differs from "Код" by case alone. Naming the same code
// again, or naming the default code by value or by empty fields, leaves the flag clear. So does a
// refused change.
TEST(Session, ACodeThatChangesAsksForTheSaveAndOneThatStaysDoesNot)
{
    // The file on disk keeps the old code until the next save: closing
    // without the save question would leave it readable under that code.
    const QString standard = paths::defaultAccessCode();
    struct Case
    {
        const char* what;
        QString before; // empty: the default code
        QString active, next, repeated;
        bool modified;
    };
    const QString code = QStringLiteral("Код");
    const Case cases[] = {
        {"first code", QString(), QString(), QStringLiteral(" Код с пробелом "), QStringLiteral(" Код с пробелом "),
         true},
        {"another code", code, code, QStringLiteral("код"), QStringLiteral("код"), true},
        {"back to default", code, code, QString(), QString(), true},
        {"the same code", code, code, code, code, false},
        {"default again, empty", QString(), QString(), QString(), QString(), false},
        {"default again, named", QString(), QString(), standard, standard, false},
        {"wrong active code", code, QStringLiteral("код"), QStringLiteral("Другой"), QStringLiteral("Другой"), false},
        {"repetition differs", QString(), QString(), QStringLiteral("a"), QStringLiteral("b"), false},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        Session session(host);
        if (!c.before.isEmpty()) {
            // The preset goes through the default-code path, which does not check the active
            // field.
            ASSERT_EQ(session.changeAccessCode(QString(), c.before, c.before), Session::CodeChange::Accepted);
        }
        session.catalog().clearModified();
        session.changeAccessCode(c.active, c.next, c.repeated);
        EXPECT_EQ(session.catalog().isModified(), c.modified) << c.what;
    }
}

// An empty variable counts as unset and gives the fallback code.
TEST(Session, DefaultCodeIsASetting)
{
    // The variable's previous state is put back afterwards. isNull tells "never set" apart from
    // "set to empty", so an unset variable is unset again rather than left empty.
    const QByteArray saved = qgetenv("CORVANE_DEFAULT_CODE");
    qputenv("CORVANE_DEFAULT_CODE", "ABCD");
    EXPECT_EQ(paths::defaultAccessCode(), QStringLiteral("ABCD"));
    qputenv("CORVANE_DEFAULT_CODE", "");
    EXPECT_EQ(paths::defaultAccessCode(), QStringLiteral("CRVN"));
    if (saved.isNull())
        qunsetenv("CORVANE_DEFAULT_CODE");
    else
        qputenv("CORVANE_DEFAULT_CODE", saved);
}
