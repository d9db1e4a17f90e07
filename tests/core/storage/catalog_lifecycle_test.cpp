/*
 * Tests of CatalogLifecycle: new, open, attach, save, close and the questions before losing
 * changes, the access-code prompt, undo snapshots, templates and command-line opening. Each test
 * builds a LifecycleFixture, which wires a session, checkpoints, editor and lifecycle over a
 * ScriptedHost. The host hands out queued answers and file names and records the questions,
 * dialogs, warnings and code requests it saw. When the queue of save names is empty, the dialog
 * acts as cancelled. Files to open are written beforehand by makeCatalogFile from a separate
 * session, so the fixture's own state starts untouched. Tree contents are compared through
 * names(), a compact one-line rendering.
 */
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "storage/catalog_file.h"
#include "storage/catalog_lifecycle.h"
#include "storage/catalog_stream.h"
#include "storage/checkpoints.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

// Members are initialised in declaration order, and each takes references to the ones above it, so
// the order of these fields must not change.
struct LifecycleFixture
{
    QTemporaryDir dir;
    ScriptedHost host;
    Session session{host};
    Checkpoints checkpoints{session};
    TreeEditor editor{session, checkpoints};
    CatalogLifecycle lifecycle{session, checkpoints, editor};
    CatalogBuilder build{session.catalog()};
    CatalogTree& tree = session.catalog().tree();

    LifecycleFixture()
    {
        // The shared work folder is wiped before it is prepared, so checkpoints left by an earlier
        // test do not count in checkpointsOnDisk. buildStartupCatalog then gives the default tree
        // the tests start from.
        QDir(paths::workFolder()).removeRecursively();
        checkpoints.prepareWorkFolders();
        session.buildStartupCatalog();
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    TreeNode* root() const { return tree.firstRoot(); }
    // Each node is written as one dot per level followed by its text, joined by spaces. For
    // example, root "A" with child "A-1" gives "A .A-1".
    QString names() const
    {
        QStringList parts;
        for (TreeNode* n : tree.nodesInOrder())
            parts << QString(CatalogTree::level(n), QLatin1Char('.')) + n->text();
        return parts.join(QLatin1Char(' '));
    }
    // A catalog file holding a root named rootName with one client.
    QString makeCatalogFile(const QString& name, const QString& rootName, const QString& code = QString())
    {
        ScriptedHost otherHost;
        Session other(otherHost);
        other.buildStartupCatalog();
        other.catalog().recordOf(other.catalog().tree().firstRoot()).name = rootName;
        CatalogBuilder(other.catalog()).client(other.catalog().tree().firstRoot(), rootName + QStringLiteral("-1"));
        other.setAccessCode(code);
        const QString path = file(name);
        other.saveCatalogFile(path, StreamRange::Tree);
        return path;
    }
    int checkpointsOnDisk()
    {
        // Snapshots may be written in the background, so they are waited for before counting every
        // *.crvn file under the checkpoint folder.
        checkpoints.waitForSnapshots();
        int count = 0;
        QDirIterator it(paths::checkpointFolder(), {QStringLiteral("*.crvn")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++count;
        }
        return count;
    }
};

} // namespace

// A pristine catalog lets both calls go on with no question and leaves it unmodified.
TEST(CatalogLifecycle, NothingToLoseAsksNothing)
{
    LifecycleFixture f;
    EXPECT_TRUE(f.lifecycle.askBeforeLosingChanges());
    f.lifecycle.newCatalog();
    EXPECT_TRUE(f.host.questions.isEmpty());
    EXPECT_EQ(f.names(), QStringLiteral("<Группа...>"));
    EXPECT_FALSE(f.session.catalog().isModified());
}

// For a catalog never saved, answer 0 saves only when a file name is queued. With none, the dialog
// counts as cancelled and the command stops. Each case gets a fresh fixture, and only a real save
// leaves one checkpoint and changes the current file name.
TEST(CatalogLifecycle, EveryAnswerOfTheNeverSavedQuestion)
{
    struct Case
    {
        const char* what;
        int answer;
        bool chooseFile;
        bool goesOn;
        bool saved;
    };
    const Case cases[] = {
        {"save into a chosen file", 0, true, true, true}, {"save, but the dialog is cancelled", 0, false, false, false},
        {"do not save", 1, false, true, false},           {"cancel", 2, false, false, false},
        {"window closed", -1, false, false, false},
    };
    for (const Case& c : cases) {
        LifecycleFixture f;
        f.session.catalog().markModified();
        f.host.answers.enqueue(c.answer);
        if (c.chooseFile)
            f.host.filesToSave.enqueue(f.file(QStringLiteral("saved.crvn")));
        EXPECT_EQ(f.lifecycle.askBeforeLosingChanges(), c.goesOn) << c.what;
        ASSERT_EQ(f.host.questions.size(), 1) << c.what;
        EXPECT_EQ(f.host.questions[0].panel, QStringLiteral("Panel22"));
        EXPECT_EQ(f.host.questions[0].text, QStringLiteral("Данные каталога \r\n\"Новый\"\r\nбыли изменены"));
        EXPECT_EQ(QFile::exists(f.file(QStringLiteral("saved.crvn"))), c.saved) << c.what;
        EXPECT_EQ(f.session.currentFileName(), c.saved ? f.file(QStringLiteral("saved.crvn")) : Session::kNewFileName)
            << c.what;
        EXPECT_EQ(f.checkpointsOnDisk(), c.saved ? 1 : 0) << c.what;
    }
}

// With a current file set, the question is Panel23 with four choices. A save name is always
// queued, but only answer 1 takes it. Answer 0 writes the current file without a dialog.
TEST(CatalogLifecycle, EveryAnswerOfTheSavedBeforeQuestion)
{
    struct Case
    {
        const char* what;
        int answer;
        bool goesOn;
        bool sameFileWritten;
        bool otherFileWritten;
    };
    const Case cases[] = {
        {"save in the same file", 0, true, true, false},
        {"save in another file", 1, true, false, true},
        {"do not save", 2, true, false, false},
        {"cancel", 3, false, false, false},
    };
    for (const Case& c : cases) {
        LifecycleFixture f;
        const QString current = f.file(QStringLiteral("current.crvn"));
        f.session.setCurrentFile(current);
        f.session.catalog().markModified();
        f.host.answers.enqueue(c.answer);
        f.host.filesToSave.enqueue(f.file(QStringLiteral("other.crvn")));
        EXPECT_EQ(f.lifecycle.askBeforeLosingChanges(), c.goesOn) << c.what;
        EXPECT_EQ(f.host.questions[0].panel, QStringLiteral("Panel23"));
        EXPECT_EQ(f.host.questions[0].items.size(), 4);
        EXPECT_EQ(QFile::exists(current), c.sameFileWritten) << c.what;
        EXPECT_EQ(QFile::exists(f.file(QStringLiteral("other.crvn"))), c.otherFileWritten) << c.what;
    }
}

// Only answer 0 to the overwrite question replaces the old content. Answer 1 and a closed window
// (-1) leave "old content" in place.
TEST(CatalogLifecycle, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo)
{
    for (int answer : {0, 1, -1}) {
        LifecycleFixture f;
        const QString existing = f.file(QStringLiteral("Старый.crvn"));
        QFile old(existing);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        f.host.filesToSave.enqueue(existing);
        f.host.answers.enqueue(answer);
        f.lifecycle.saveAllAs();
        ASSERT_EQ(f.host.questions.size(), 1);
        EXPECT_EQ(f.host.questions[0].panel, QStringLiteral("Panel24"));
        EXPECT_EQ(f.host.questions[0].text, QStringLiteral("Файл с таким именем: \r\n\"Старый\"\r\nуже существует"));
        QFile check(existing);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll() == "old content", answer != 0) << answer;
    }
}

// The first saveAll has no name queued, so its dialog is cancelled. The caption then shows the
// saved file's name without extension.
TEST(CatalogLifecycle, SaveStatesFollowTheCommands)
{
    LifecycleFixture f;
    f.session.catalog().markModified();
    // Never saved: "Сохранить все" asks for a file; cancelling saves nothing.
    f.lifecycle.saveAll();
    EXPECT_TRUE(f.session.catalog().isModified());
    EXPECT_EQ(f.host.dialogs.last().title, QStringLiteral("Сохранение файла"));

    const QString path = f.file(QStringLiteral("a.crvn"));
    f.host.filesToSave.enqueue(path);
    f.lifecycle.saveAll();
    EXPECT_FALSE(f.session.catalog().isModified());
    EXPECT_EQ(f.session.caption(), QStringLiteral("Corvane 2.01 (a)"));

    // Saving an element or a branch leaves the state alone.
    f.build.client(f.root(), QStringLiteral("c"));
    f.session.catalog().markModified();
    f.host.filesToSave.enqueue(f.file(QStringLiteral("element.crvn")));
    // Saving one element or a branch writes its own file but keeps the current file and the
    // modified mark.
    f.lifecycle.saveCurrentElement();
    EXPECT_TRUE(f.session.catalog().isModified());
    EXPECT_EQ(f.session.currentFileName(), path);
    EXPECT_TRUE(f.lifecycle.canSaveBranch());
    f.host.filesToSave.enqueue(f.file(QStringLiteral("branch.crvn")));
    f.lifecycle.saveBranch();
    EXPECT_TRUE(QFile::exists(f.file(QStringLiteral("branch.crvn"))));
    EXPECT_TRUE(f.session.catalog().isModified());

    // Known file: saved without a dialog.
    const int dialogs = f.host.dialogs.size();
    f.lifecycle.saveAll();
    EXPECT_EQ(f.host.dialogs.size(), dialogs);
    EXPECT_FALSE(f.session.catalog().isModified());
}

// The target folder does not exist, so saving throws. Neither the modified mark nor the new-file
// name may change.
TEST(CatalogLifecycle, AFailedSaveKeepsTheCatalogModifiedAndTheName)
{
    LifecycleFixture f;
    f.session.catalog().markModified();
    f.host.filesToSave.enqueue(f.file(QStringLiteral("no/such/folder/x.crvn")));
    EXPECT_THROW(f.lifecycle.saveAll(), Error);
    EXPECT_TRUE(f.session.catalog().isModified());
    EXPECT_EQ(f.session.currentFileName(), Session::kNewFileName);
    // The close question with a failing save does not let the program end.
    f.host.answers.enqueue(0);
    f.host.filesToSave.enqueue(f.file(QStringLiteral("no/such/folder/x.crvn")));
    EXPECT_THROW(f.lifecycle.mayClose(), Error);
}

// Opening into a pristine catalog replaces it, marks it modified and leaves one checkpoint that
// undo can use. openOffersMenu turns true only after that.
TEST(CatalogLifecycle, OpeningOneFileIntoAPristineCatalog)
{
    LifecycleFixture f;
    const QString path = f.makeCatalogFile(QStringLiteral("Клиенты.crvn"), QStringLiteral("Клиенты"));
    EXPECT_FALSE(f.lifecycle.openOffersMenu());
    f.host.filesToOpen.enqueue({path});
    f.lifecycle.openFiles();
    EXPECT_EQ(f.names(), QStringLiteral("Клиенты .Клиенты-1"));
    EXPECT_EQ(f.session.caption(), QStringLiteral("Corvane 2.01 (Клиенты)"));
    EXPECT_TRUE(f.session.catalog().isModified());
    EXPECT_EQ(f.checkpointsOnDisk(), 1);
    EXPECT_TRUE(f.checkpoints.canUndo());
    EXPECT_TRUE(f.lifecycle.openOffersMenu());
}

// The .txt path is passed over without error, while a missing .crvn file throws in the next test.
// Each catalog file becomes its own root, the catalog keeps the new-file name, and the first root
// is selected.
TEST(CatalogLifecycle, SeveralFilesLandOnRootsOfTheirOwn)
{
    LifecycleFixture f;
    const QString a = f.makeCatalogFile(QStringLiteral("a.crvn"), QStringLiteral("A"));
    const QString b = f.makeCatalogFile(QStringLiteral("b.crvn"), QStringLiteral("B"));
    f.lifecycle.openFiles({a, f.file(QStringLiteral("notes.txt")), b});
    EXPECT_EQ(f.names(), QStringLiteral("A .A-1 B .B-1"));
    EXPECT_EQ(f.session.currentFileName(), Session::kNewFileName);
    EXPECT_TRUE(f.session.catalog().isModified());
    EXPECT_EQ(f.tree.selected(), f.root());
}

// The good file still arrives, and the missing one adds nothing before the error.
TEST(CatalogLifecycle, ABadFileAmongSeveralLeavesNoTrace)
{
    LifecycleFixture f;
    const QString a = f.makeCatalogFile(QStringLiteral("a.crvn"), QStringLiteral("A"));
    EXPECT_THROW(f.lifecycle.openFiles({a, f.file(QStringLiteral("missing.crvn"))}), Error);
    EXPECT_EQ(f.names(), QStringLiteral("A .A-1"));
}

// The coded file first gets a "<Группа...>" placeholder and one code request. A wrong code returns
// false and asks again. The right code fills the placeholder, keeps the user's selection and
// adopts the code.
TEST(CatalogLifecycle, AFileWithAnotherCodeArrivesThroughThePrompt)
{
    LifecycleFixture f;
    const QString a = f.makeCatalogFile(QStringLiteral("a.crvn"), QStringLiteral("A"));
    const QString secret = f.makeCatalogFile(QStringLiteral("s.crvn"), QStringLiteral("S"), QStringLiteral("тайна"));
    f.lifecycle.openFiles({a, secret});
    EXPECT_EQ(f.host.codeRequests, 1);
    EXPECT_EQ(f.names(), QStringLiteral("A .A-1 <Группа...>"));
    // The user clicks elsewhere before typing the code: the file still goes
    // to the node made for it, and the user's selection stays.
    TreeNode* clicked = f.root()->firstChild();
    f.tree.select(clicked);
    EXPECT_FALSE(f.session.retryWithCode(QStringLiteral("не то")));
    EXPECT_EQ(f.host.codeRequests, 2);
    EXPECT_TRUE(f.session.retryWithCode(QStringLiteral("тайна")));
    EXPECT_EQ(f.names(), QStringLiteral("A .A-1 S .S-1"));
    EXPECT_EQ(f.tree.selected(), clicked);
    EXPECT_EQ(f.session.catalog().recordOf(clicked).name, QStringLiteral("A-1"));
    EXPECT_EQ(f.session.accessCode(), QStringLiteral("тайна"));
}

// The placeholder is removed before the code comes in, so the late code must graft nothing. That
// holds even if a new node reuses its address. It leaves one warning naming the file and no file
// waiting, and the code is back to the default.
TEST(CatalogLifecycle, ALateCodeForANodeThatIsGoneGraftsNothing)
{
    LifecycleFixture f;
    const QString a = f.makeCatalogFile(QStringLiteral("a.crvn"), QStringLiteral("A"));
    const QString secret = f.makeCatalogFile(QStringLiteral("s.crvn"), QStringLiteral("S"), QStringLiteral("тайна"));
    f.lifecycle.openFiles({a, secret});
    TreeNode* placeholder = f.root()->nextSibling();
    ASSERT_NE(placeholder, nullptr);
    f.tree.remove(placeholder);
    // A node made now may well take the freed node's address.
    f.build.group(nullptr, QStringLiteral("новая"));
    const QString before = f.names();
    EXPECT_FALSE(f.session.retryWithCode(QStringLiteral("тайна")));
    EXPECT_EQ(f.names(), before);
    ASSERT_EQ(f.host.warnings.size(), 1);
    EXPECT_TRUE(f.host.warnings.first().contains(secret)) << f.host.warnings.first().toStdString();
    EXPECT_TRUE(f.session.fileWaitingForCode().isEmpty());
    EXPECT_TRUE(f.session.hasDefaultCode());
}

// Each coded file gets its own placeholder. Prompts come in the order the files were given, and
// the next file waits only after the one before is answered.
TEST(CatalogLifecycle, FilesWaitingForCodesAreAskedForOneAfterTheOther)
{
    LifecycleFixture f;
    const QString s1 = f.makeCatalogFile(QStringLiteral("s1.crvn"), QStringLiteral("S1"), QStringLiteral("один"));
    const QString s2 = f.makeCatalogFile(QStringLiteral("s2.crvn"), QStringLiteral("S2"), QStringLiteral("два"));
    f.lifecycle.openFiles({s1, s2});
    EXPECT_EQ(f.session.fileWaitingForCode(), s1);
    EXPECT_EQ(f.names(), QStringLiteral("<Группа> <Группа...>"));
    EXPECT_TRUE(f.session.retryWithCode(QStringLiteral("один")));
    EXPECT_EQ(f.session.fileWaitingForCode(), s2);
    EXPECT_TRUE(f.session.retryWithCode(QStringLiteral("два")));
    EXPECT_EQ(f.names(), QStringLiteral("S1 .S1-1 S2 .S2-1"));
    EXPECT_EQ(f.session.currentFileName(), Session::kNewFileName);
    EXPECT_TRUE(f.session.catalog().isModified());
}

// Every way of opening a file: a cancelled code prompt leaves the program
// exactly as it was, and a later "Сохранить все" writes where it would have
// before (never over the file that was not opened).
TEST(CatalogLifecycle, ACancelledCodePromptLeavesEverythingAsBefore)
{
    enum class Way { Attach, OpenNew, CommandLine };
    struct Case
    {
        const char* name;
        Way way;
        bool notACatalog;
    };
    const Case cases[] = {
        {"attach", Way::Attach, false},
        {"open new", Way::OpenNew, false},
        {"open new, text file", Way::OpenNew, true},
        {"command line", Way::CommandLine, false},
        {"command line, text file", Way::CommandLine, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LifecycleFixture f;
        QString opened = f.makeCatalogFile(QStringLiteral("чужой.crvn"), QStringLiteral("Чужой"), QStringLiteral("?"));
        if (c.notACatalog) {
            QFile text(opened);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
            text.write("These are my notes, kept in a file that happens to be called .crvn by mistake.\n");
        }
        QFile original(opened);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray originalBytes = original.readAll();
        original.close();

        const QString mine = f.file(QStringLiteral("мой.crvn"));
        // For attach and open-new, the catalog first gets its own client, code, file and modified
        // mark, so any leak from the foreign file would show. The command-line case starts from
        // the startup catalog.
        if (c.way != Way::CommandLine) {
            f.build.client(f.root(), QStringLiteral("мой клиент"));
            f.session.setAccessCode(QStringLiteral("мой код"));
            f.session.setCurrentFile(mine);
            f.session.catalog().markModified();
        }
        // The state before opening is recorded, to check it while the prompt is up and after it is
        // cancelled.
        const QString names = f.names();
        const QString caption = f.session.caption();
        const bool modified = f.session.catalog().isModified();
        const QString code = f.session.accessCode();
        const int checkpoints = f.checkpointsOnDisk();

        switch (c.way) {
        case Way::Attach:
            f.lifecycle.openFiles({opened});
            break;
        case Way::OpenNew:
            // The current file is set here, so this is the Panel23 question, where answer 2 means
            // do not save.
            f.host.answers.enqueue(2); // do not save
            f.host.filesToOpen.enqueue({opened});
            f.lifecycle.openNewCatalog();
            break;
        case Way::CommandLine:
            f.lifecycle.openCommandLineFile(opened);
            break;
        }
        // Even the text file ends at the code prompt, since it cannot be told apart from a catalog
        // with another code.
        ASSERT_EQ(f.session.fileWaitingForCode(), opened);
        // Nothing changes while the prompt is up ...
        EXPECT_EQ(f.names(), names);
        EXPECT_EQ(f.session.caption(), caption);
        EXPECT_EQ(f.session.catalog().isModified(), modified);
        EXPECT_EQ(f.session.accessCode(), code);
        f.session.cancelCodePrompt();
        // ... nor after it is cancelled.
        EXPECT_EQ(f.names(), names);
        EXPECT_EQ(f.session.caption(), caption);
        EXPECT_EQ(f.session.catalog().isModified(), modified);
        EXPECT_EQ(f.session.accessCode(), code);
        EXPECT_EQ(f.checkpointsOnDisk(), checkpoints);

        // After cancelling, saveAll must write to mine, whether known or picked in the dialog, and
        // the foreign file's bytes must stay exactly as read.
        f.session.catalog().markModified();
        f.host.filesToSave.enqueue(mine); // asked for when the catalog is "Новый"
        f.lifecycle.saveAll();
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(original.readAll(), originalBytes);
        EXPECT_TRUE(QFile::exists(mine));
    }
}

TEST(CatalogLifecycle, ALateCodeFinishesTheOpenAsAnImmediateOneWould)
{
    struct Case
    {
        const char* name;
        bool openNew;
    };
    // Both ways of opening must end the same once the code arrives: the file's tree, its name as
    // the current file, the modified mark, one more checkpoint and the file's code.
    for (const Case& c : {Case{"attach into a pristine catalog", false}, Case{"open new", true}}) {
        SCOPED_TRACE(c.name);
        LifecycleFixture f;
        const QString secret =
            f.makeCatalogFile(QStringLiteral("s.crvn"), QStringLiteral("S"), QStringLiteral("тайна"));
        if (c.openNew) {
            f.build.client(f.root(), QStringLiteral("старый"));
            f.session.catalog().markModified();
            // No current file is set, so this is the never-saved question, where answer 1 means do
            // not save.
            f.host.answers.enqueue(1); // do not save
            f.host.filesToOpen.enqueue({secret});
            f.lifecycle.openNewCatalog();
        } else {
            f.lifecycle.openFiles({secret});
        }
        const int checkpoints = f.checkpointsOnDisk();
        EXPECT_TRUE(f.session.retryWithCode(QStringLiteral("тайна")));
        EXPECT_EQ(f.names(), QStringLiteral("S .S-1"));
        EXPECT_EQ(f.session.currentFileName(), secret);
        EXPECT_TRUE(f.session.catalog().isModified());
        EXPECT_EQ(f.checkpointsOnDisk(), checkpoints + 1);
        EXPECT_EQ(f.session.accessCode(), QStringLiteral("тайна"));
    }
}

// A wrong code, a catalog cut in half and a plain text file all look alike to the prompt. The
// first request shows no message, and each retry shows the same one. One fixture serves all three
// cases, so request counts are taken relative to the count at the start of each case.
TEST(CatalogLifecycle, TheCodePromptSaysWhyItAsksAgain)
{
    LifecycleFixture f;
    const QString secret = f.makeCatalogFile(QStringLiteral("s.crvn"), QStringLiteral("S"), QStringLiteral("тайна"));
    QFile whole(secret);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString truncated = f.file(QStringLiteral("обрезанный.crvn"));
    const QString text = f.file(QStringLiteral("заметки.crvn"));
    for (const auto& [path, content] : {std::pair{truncated, bytes.left(bytes.size() / 2)},
                                        std::pair{text, QByteArray(88, 'x').append("\r\nnotes\r\n")}}) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    struct Case
    {
        const char* name;
        QString path;
        QString code;
    };
    const Case cases[] = {
        {"wrong code", secret, QStringLiteral("не та")},
        {"truncated catalog, right code", truncated, QStringLiteral("тайна")},
        {"not a catalog", text, QStringLiteral("тайна")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int requests = f.host.codeRequests;
        EXPECT_FALSE(f.session.openCatalogFile(c.path));
        EXPECT_EQ(f.host.codeRequests, requests + 1);
        EXPECT_TRUE(f.session.codePromptMessage().isEmpty());
        EXPECT_FALSE(f.session.retryWithCode(c.code));
        EXPECT_EQ(f.host.codeRequests, requests + 2);
        EXPECT_EQ(f.session.codePromptMessage(),
                  QStringLiteral("Неверный код доступа или файл не является каталогом Corvane"));
        f.session.cancelCodePrompt();
        EXPECT_TRUE(f.session.fileWaitingForCode().isEmpty());
    }
}

// The two snapshots are taken under different codes. Undo must read each with the code it was
// written under, ask for none, and leave the current code "новый".
TEST(CatalogLifecycle, UndoAcrossAChangeOfCodeReadsTheSnapshotWithItsOwnCode)
{
    LifecycleFixture f;
    f.session.setAccessCode(QStringLiteral("старый"));
    f.build.client(f.root(), QStringLiteral("Иванов"));
    const QString before = f.names();
    f.checkpoints.saveUndoSnapshot();
    f.build.client(f.root(), QStringLiteral("Петров"));
    f.session.setAccessCode(QStringLiteral("новый"));
    f.checkpoints.saveUndoSnapshot();
    f.build.client(f.root(), QStringLiteral("Сидоров"));
    const QString withPetrov = QStringLiteral("<Группа> .Иванов .Петров");

    f.checkpoints.undo();
    EXPECT_EQ(f.names(), withPetrov);
    f.checkpoints.undo();
    EXPECT_EQ(f.names(), before);
    EXPECT_EQ(f.host.codeRequests, 0);
    EXPECT_EQ(f.session.accessCode(), QStringLiteral("новый"));
    EXPECT_FALSE(f.checkpoints.canUndo());

    // A snapshot that cannot be read costs neither the catalog nor the step.
    f.checkpoints.saveUndoSnapshot();
    f.build.client(f.root(), QStringLiteral("Сидоров"));
    const QString now = f.names();
    f.checkpoints.waitForSnapshots();
    ASSERT_TRUE(QFile::remove(Checkpoints::snapshotPath(paths::workFolder(), 1)));
    EXPECT_THROW(f.checkpoints.undo(), Error);
    EXPECT_EQ(f.names(), now);
    EXPECT_EQ(f.checkpoints.snapshotCount(), 1);
}

// A replacement (undo, a checkpoint restored) whose file decodes but whose
// content cannot be read leaves the catalog as it was: every element,
// attachment and inclusion, the selection and the modified mark.
TEST(CatalogLifecycle, AReplacementThatCannotBeReadLeavesTheCatalogAsItWas)
{
    // A stream holding only the end marker; encoded with the session's code, the file decodes but
    // holds no element.
    QByteArray endOnly(4, '\0');
    qToLittleEndian<qint32>(1, endOnly.data());
    endOnly += '#';
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "modified" : "saved");
        LifecycleFixture f;
        TreeNode* group = f.build.group(f.root(), QStringLiteral("Группа"));
        TreeNode* client = f.build.client(group, QStringLiteral("Иванов"));
        f.build.attach(client, 'N', QStringLiteral("заметка"), QByteArray("текст"));
        f.build.alias(f.root(), client);
        f.tree.select(client);
        if (modified)
            f.session.catalog().markModified();
        else
            f.session.catalog().clearModified();
        // The whole catalog is kept as a stream, so after the failed replacement it can be
        // compared byte for byte, together with the selection and the modified mark in both
        // states.
        const QByteArray before = writeCatalogStream(f.session.catalog(), StreamRange::Tree);

        const QString path = f.file(QStringLiteral("снимок.crvn"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(encodeCatalogFile(endOnly, f.session.accessCode(), 1));
        out.close();
        EXPECT_THROW(f.session.replaceCatalogWithFile(path), Error);
        EXPECT_TRUE(writeCatalogStream(f.session.catalog(), StreamRange::Tree) == before);
        EXPECT_EQ(f.session.catalog().isModified(), modified);
        const TreeNode* selected = f.tree.selected();
        ASSERT_NE(selected, nullptr);
        ASSERT_NE(selected->parent(), nullptr);
        EXPECT_EQ(f.session.catalog().recordOf(selected).name, QStringLiteral("Иванов"));
        EXPECT_EQ(f.session.catalog().recordOf(selected->parent()).name, QStringLiteral("Группа"));
    }
}

// The alias is selected when saving. The file must hold the client itself, with its attachment
// reachable through record.next, and open as a single root.
TEST(CatalogLifecycle, SavingAnAliasAloneSavesTheElementItStandsFor)
{
    LifecycleFixture f;
    TreeNode* group = f.build.group(f.root(), QStringLiteral("Группа"));
    TreeNode* client = f.build.client(group, QStringLiteral("Иванов"));
    f.build.attach(client, 'N', QStringLiteral("заметка"), QByteArray("текст"));
    TreeNode* alias = f.build.alias(f.root(), client);
    f.tree.select(alias);
    const QString path = f.file(QStringLiteral("алиас.crvn"));
    f.host.filesToSave.enqueue(path);
    f.lifecycle.saveCurrentElement();

    LifecycleFixture other;
    other.lifecycle.openFiles({path});
    EXPECT_EQ(other.names(), QStringLiteral("Иванов"));
    const Tos& record = other.session.catalog().recordOf(other.root());
    EXPECT_EQ(record.kind, kind::Client);
    ASSERT_NE(record.next, 0);
    EXPECT_EQ(other.session.catalog().table()[record.next].name, QStringLiteral("заметка"));
}

TEST(CatalogLifecycle, AFileWithoutAnElementIsAnErrorAndChangesNothing)
{
    struct Case
    {
        const char* name;
        QByteArray stream;
    };
    auto str = [](const QByteArray& bytes) {
        QByteArray out(4, '\0');
        qToLittleEndian<qint32>(qint32(bytes.size()), out.data());
        return out + bytes;
    };
    QByteArray aliasOnly;
    // A lone alias stream written field by field, ending with the end marker.
    for (const char* item : {"S", "Иванов", "", "0", "77", "77", "0", "30.12.1899", "0", "-1", "#"})
        aliasOnly += str(item);
    const Case cases[] = {{"end marker only", str("#")}, {"a lone alias", aliasOnly}};
    // Both streams must be refused with the message about no element, and must leave the tree and
    // the current file name unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LifecycleFixture f;
        f.session.setCurrentFile(f.file(QStringLiteral("мой.crvn")));
        const QString path = f.file(QStringLiteral("пустой.crvn"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(encodeCatalogFile(c.stream, f.session.accessCode(), 1));
        out.close();
        const QString names = f.names();
        try {
            f.lifecycle.openFiles({path});
            ADD_FAILURE() << "a file without an element opened";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("нет ни одного элемента")))
                << error.message().toStdString();
        }
        EXPECT_EQ(f.names(), names);
        EXPECT_EQ(f.session.currentFileName(), f.file(QStringLiteral("мой.crvn")));
    }
}

TEST(CatalogLifecycle, AttachingKeepsTheCatalogAndUndoTakesItBack)
{
    LifecycleFixture f;
    f.build.client(f.root(), QStringLiteral("mine"));
    f.session.setCurrentFile(f.file(QStringLiteral("mine.crvn")));
    const QString before = f.names();
    const QString other = f.makeCatalogFile(QStringLiteral("other.crvn"), QStringLiteral("Other"));
    f.tree.select(f.root()->firstChild());
    f.host.filesToOpen.enqueue({other});
    // With nothing queued as an answer, the catalog that is not pristine is attached onto the
    // selected client. Undo brings the tree back, while the caption keeps the attached file's
    // name.
    f.lifecycle.openFiles(); // attach onto the selected element
    EXPECT_EQ(f.names(), QStringLiteral("<Группа> .Other ..Other-1"));
    f.checkpoints.undo();
    EXPECT_EQ(f.names(), before);
    EXPECT_EQ(f.session.caption(), QStringLiteral("Corvane 2.01 (other)"));
}

TEST(CatalogLifecycle, TemplatesReadWithTheDefaultCodeAndRestoreTheUsersCode)
{
    LifecycleFixture f;
    const QString folder = f.file(QStringLiteral("data"));
    QDir().mkpath(folder + QStringLiteral("/base"));
    const QString made = f.makeCatalogFile(QStringLiteral("t.crvn"), QStringLiteral("Шаблон"));
    QFile::copy(made, folder + QStringLiteral("/base/sb_3.crvn"));
    // The data folder comes from CORVANE_DATA_DIR, and template 3 is read from base/sb_3.crvn. The
    // user's code must be back after both a good and a failing template. The variable is unset
    // before the static template list is checked.
    qputenv("CORVANE_DATA_DIR", folder.toUtf8());
    f.session.setAccessCode(QStringLiteral("мой код"));
    EXPECT_TRUE(f.lifecycle.startTemplateCatalog());
    f.lifecycle.openTemplate(3);
    EXPECT_EQ(f.names(), QStringLiteral("Шаблон .Шаблон-1"));
    EXPECT_EQ(f.session.accessCode(), QStringLiteral("мой код"));
    EXPECT_EQ(f.session.currentFileName(), Session::kNewFileName);
    EXPECT_THROW(f.lifecycle.openTemplate(99), Error);
    EXPECT_EQ(f.session.accessCode(), QStringLiteral("мой код"));
    qunsetenv("CORVANE_DATA_DIR");
    EXPECT_EQ(CatalogLifecycle::templates().size(), 16u);
    EXPECT_EQ(CatalogLifecycle::templates()[4].number, 15);
}

TEST(CatalogLifecycle, CommandLineFileOpensMarkedModifiedWithACheckpoint)
{
    LifecycleFixture f;
    const QString path = f.makeCatalogFile(QStringLiteral("cmd.crvn"), QStringLiteral("Cmd"));
    // A command-line open marks the catalog modified and writes one checkpoint.
    f.lifecycle.openCommandLineFile(path);
    EXPECT_EQ(f.names(), QStringLiteral("Cmd .Cmd-1"));
    EXPECT_EQ(f.session.caption(), QStringLiteral("Corvane 2.01 (cmd)"));
    EXPECT_TRUE(f.session.catalog().isModified());
    EXPECT_EQ(f.checkpointsOnDisk(), 1);
    // Written behind the window, it holds the catalog as it was opened,
    // whatever the user does meanwhile.
    f.lifecycle.openCommandLineFile(path);
    const QByteArray opened = writeCatalogStreamForFile(f.session.catalog(), StreamRange::Tree);
    f.session.catalog().tree().remove(f.session.catalog().tree().firstRoot());
    ASSERT_EQ(f.checkpointsOnDisk(), 1); // the same moment: the same file
    QDirIterator it(paths::checkpointFolder(), {QStringLiteral("*.crvn")}, QDir::Files, QDirIterator::Subdirectories);
    const DecodedCatalogFile checkpoint = readCatalogFile(it.next(), f.session.access());
    ASSERT_TRUE(checkpoint.codeMatches);
    EXPECT_EQ(checkpoint.stream, opened);

    // A fresh fixture shows that a missing command-line file names itself in the error and leaves
    // the startup catalog, name, mark and checkpoints untouched.
    LifecycleFixture g;
    try {
        g.lifecycle.openCommandLineFile(g.file(QStringLiteral("missing.crvn")));
        ADD_FAILURE() << "a missing file opened";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("missing.crvn")));
    }
    EXPECT_EQ(g.names(), QStringLiteral("<Группа>"));
    EXPECT_EQ(g.session.currentFileName(), Session::kNewFileName);
    EXPECT_FALSE(g.session.catalog().isModified());
    EXPECT_EQ(g.checkpointsOnDisk(), 0);
}
