// The file commands of the main window: new catalogs and templates, open
// and attach, the save menu, checkpoints, and the save question when the
// window closes. The host is scripted, so dialogs and questions are
// answered in advance; one case answers the real question panel.
#include "catalog/session.h"
#include "catalog_tree_model.h"
#include "desktop_host.h"
#include "main_window.h"
#include "operations_window.h"
#include "platform/paths.h"
#include "storage/catalog_lifecycle.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Caption expected while the catalog has no file of its own; the template, branch and checkpoint
// cases compare against it to show that those commands leave the file name unset.
const QString kNewCaption = QStringLiteral("Corvane 2.01 (Новый)");

// Writes a catalog R{names...} with the default code.
void writeCatalog(const QString& path, const QString& rootName, const QStringList& clients)
{
    corvane::testing::ScriptedHost host;
    Session session(host);
    // The startup catalog supplies the single root group that firstRoot returns and the builder
    // renames.
    session.buildStartupCatalog();
    corvane::testing::CatalogBuilder build(session.catalog());
    TreeNode* root = session.catalog().tree().firstRoot();
    build.record(root).name = rootName;
    for (const QString& client : clients)
        build.client(root, client);
    // StreamRange::Tree writes the whole tree, and the open, attach and template cases below read
    // it back from that file.
    session.saveCatalogFile(path, StreamRange::Tree);
}

// One main window over a workspace driven by a scripted host: the questions and file dialogs in
// these cases are answered from queues on the host, filled before the command runs, and the host
// records each question, dialog, error and information it gets.
class FileCommandsTest : public ::testing::Test
{
protected:
    // Starting the window with no file names gives each case the new catalog: one root group and
    // no file.
    FileCommandsTest() { window.firstActivation({}); }

    // A missing name fails the case with the name in the message, but null is still returned to
    // the caller.
    template <typename T> T* child(const char* name) const
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* action(const char* name) const { return child<QAction>(name); }
    Catalog& catalog() { return workspace.session().catalog(); }
    CatalogTree& tree() { return catalog().tree(); }
    // Lists the nodes in display order, two spaces of indent per level, so a whole tree is
    // compared as one QStringList; a root with one client gives {"Первый", "  Иванов"}.
    QStringList texts()
    {
        QStringList lines;
        for (TreeNode* n : tree().nodesInOrder())
            lines << QString(CatalogTree::level(n) * 2, ' ') + n->text();
        return lines;
    }
    // StatusPanel0 holds the modified mark: "Изменено" while there are unsaved changes, empty
    // after a save.
    QString modifiedPanel() const { return child<QLabel>("StatusPanel0")->text(); }
    // A client added as the user adds one: the catalog is modified then.
    void addClient() { child<QToolButton>("SpeedButton10")->click(); }

    // Holds every file the cases write; QTemporaryDir removes it with the fixture.
    QTemporaryDir folder;
    // Members are built in declaration order and destroyed in reverse, so the host outlives the
    // workspace and the window that use it.
    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
};

TEST_F(FileCommandsTest, ClosingAModifiedCatalogAsksAndCancelKeepsEverything)
{
    // The window is shown because the outcome of each close is read from isVisible.
    window.show();
    addClient();
    const QStringList before = texts();
    QSignalSpy closed(&window, &MainWindow::closed);

    // Answers are taken in order by the next questions; this one picks the third item of the
    // question.
    host.answers.enqueue(2); // "Отмена действия "
    EXPECT_FALSE(window.close());
    // A catalog without a file gets Panel22; once the catalog has a file the question is Panel23,
    // as in the next case.
    ASSERT_EQ(host.questions.size(), 1);
    EXPECT_EQ(host.questions[0].panel, QStringLiteral("Panel22"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(texts(), before);
    EXPECT_TRUE(catalog().isModified());

    // A save that fails is no permission to close either.
    host.answers.enqueue(0); // "Сохранить измененные данные"
    // The save dialog returns a path that cannot be written, so the save fails with one error and
    // close is refused.
    host.filesToSave.enqueue(QStringLiteral("/nonexistent/folder/catalog.crvn"));
    EXPECT_FALSE(window.close());
    EXPECT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(window.isVisible());

    // The tray's "Закрыть Corvane" asks the same question.
    host.answers.enqueue(1); // "Не сохранять измененные данные"
    // This is the third question in all; "don't save" lets the close through and closed is emitted
    // once.
    child<QAction>("actionCloseProgram")->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(host.questions.size(), 3);
}

TEST_F(FileCommandsTest, ClosingASavedCatalogCanSaveIntoItsFile)
{
    const QString path = folder.filePath(QStringLiteral("Клиенты.crvn"));
    host.filesToSave.enqueue(path);
    // A catalog with no file asks for one, taken from filesToSave; after it the catalog is
    // unmodified and knows its file.
    action("actionSaveAll")->trigger();
    ASSERT_TRUE(QFileInfo::exists(path));
    // Size of the file holding only the root, so the later save can be seen to have written into
    // the same path.
    const qint64 emptySize = QFileInfo(path).size();
    // Nothing is modified, so close goes through without a question and hides the window, which is
    // then shown again.
    EXPECT_TRUE(window.close()); // nothing to lose: no question
    EXPECT_TRUE(host.questions.isEmpty());

    window.show();
    addClient();
    // Panel23's first item saves into the known file; no path is enqueued, so a second dialog
    // would find nothing to return.
    host.answers.enqueue(0); // "Сохранить измененные данные в этом же файле"
    EXPECT_TRUE(window.close());
    ASSERT_EQ(host.questions.size(), 1);
    EXPECT_EQ(host.questions[0].panel, QStringLiteral("Panel23"));
    // The file grew, so the client added after the first save was written into it.
    EXPECT_GT(QFileInfo(path).size(), emptySize);
}

TEST_F(FileCommandsTest, TheRealQuestionPanelDecidesTheClose)
{
    // The desktop host puts the question on a panel of the operations window, so this case answers
    // it with clicks instead of a queue.
    DesktopHost desktop;
    Workspace desktopWorkspace(desktop);
    MainWindow desktopWindow(desktopWorkspace, opacity);
    // The host learns which windows carry its panels before the first activation builds the
    // catalog.
    desktop.setWindows(&desktopWindow, desktopWindow.operationsWindow());
    desktopWindow.firstActivation({});
    desktopWindow.show();
    // Adding a group modifies the catalog, so close has something to ask about.
    desktopWindow.findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();

    // Each pass closes once; the first answer cancels and leaves the window open for the second
    // pass.
    for (const int item : {2, 1}) { // "Отмена действия ", then "Не сохранять измененные данные"
        QStringList items;
        // close() returns only after the panel is answered, so the clicks are queued on a zero
        // timer and run while the panel is up; items is captured by reference and is filled before
        // close returns.
        QTimer::singleShot(0, [&] {
            auto* panel = desktopWindow.operationsWindow()->findChild<QWidget*>(QStringLiteral("Panel22"));
            // An ASSERT inside the lambda returns only from the lambda, not from the test.
            ASSERT_NE(panel, nullptr);
            const QList<QRadioButton*> radios = panel->findChildren<QRadioButton*>();
            for (QRadioButton* radio : radios)
                items << radio->text();
            // The point (5, 5) lies inside the radio button; value() gives null for an index past
            // the list.
            QTest::mouseClick(radios.value(item), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        const bool closed = desktopWindow.close();
        EXPECT_EQ(items,
                  QStringList({QStringLiteral("Сохранить измененные данные"),
                               QStringLiteral("Не сохранять измененные данные"), QStringLiteral("Отмена действия ")}));
        // Only item 1, "don't save", lets the close through.
        EXPECT_EQ(closed, item == 1) << item;
        EXPECT_EQ(desktopWindow.isVisible(), item != 1) << item;
    }
}

TEST_F(FileCommandsTest, TemplatesMenuOffersTheSixteenTemplatesAndACancel)
{
    // PopupMenu16 is the template menu.
    auto* templates = child<QMenu>("PopupMenu16");
    QStringList captions;
    for (const QAction* item : templates->actions())
        captions << item->text();
    QStringList expected;
    for (const CatalogTemplate& entry : CatalogLifecycle::templates())
        expected << entry.caption;
    expected << QStringLiteral("Отмена создания каталога по шаблону");
    EXPECT_EQ(captions, expected);
    // Sixteen templates and the cancel item.
    ASSERT_EQ(captions.size(), 17);
    EXPECT_EQ(captions[4], QStringLiteral("Контроль клиентов"));
    // Object names do not follow menu position: the fifth entry is actionTemplate15, so a template
    // is found by name, not by index.
    EXPECT_EQ(templates->actions()[4]->objectName(), QStringLiteral("actionTemplate15"));

    // A modified catalog asks first; cancelling shows no templates.
    addClient();
    // Cancelling hides nothing because the menu never opens; the tree keeps the root and the added
    // client, two nodes.
    host.answers.enqueue(2);
    action("actionNewFromTemplate")->trigger();
    EXPECT_FALSE(templates->isVisible());
    EXPECT_EQ(tree().nodeCount(), 2);

    // "Don't save" resets the catalog to the new one before the menu appears.
    host.answers.enqueue(1);
    action("actionNewFromTemplate")->trigger();
    EXPECT_TRUE(templates->isVisible());
    EXPECT_EQ(texts(), QStringList({"<Группа...>"}));
    // Cancel leaves the reset catalog as it is.
    action("actionCancelTemplate")->trigger();
    templates->close();
    EXPECT_EQ(texts(), QStringList({"<Группа...>"}));
    EXPECT_EQ(window.windowTitle(), kNewCaption);
}

TEST_F(FileCommandsTest, ATemplateFillsTheNewCatalogWhichStaysNew)
{
    QDir(folder.path()).mkpath(QStringLiteral("base"));
    // Template 4 loads base/sb_4.crvn from the data folder, so the case writes that file first.
    writeCatalog(folder.filePath(QStringLiteral("base/sb_4.crvn")), QStringLiteral("Договоры"),
                 {QStringLiteral("Договор 1"), QStringLiteral("Договор 2")});
    // The variable points the data folder at the temporary one; it is unset straight after the
    // trigger so later cases see the usual folder.
    qputenv("CORVANE_DATA_DIR", folder.path().toUtf8());

    action("actionNewFromTemplate")->trigger();
    // The menu the trigger opened is closed before the item is chosen, as a user's click would
    // close it.
    child<QMenu>("PopupMenu16")->close();
    action("actionTemplate4")->trigger(); // "Контроль договоров"
    qunsetenv("CORVANE_DATA_DIR");

    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('\n').toStdString();
    EXPECT_EQ(texts(), QStringList({"Договоры", "  Договор 1", "  Договор 2"}));
    EXPECT_EQ(window.windowTitle(), kNewCaption);
    // The template's tree replaces the catalog, yet the catalog gets no file and keeps the default
    // code.
    EXPECT_TRUE(workspace.session().hasDefaultCode());
}

TEST_F(FileCommandsTest, SaveAllAsksForAFileOnceAndTheCaptionFollowsIt)
{
    addClient();
    // No path is enqueued, so the scripted save dialog comes back cancelled; it is still counted,
    // and the title and modified mark stay.
    action("actionSaveAll")->trigger(); // the dialog is cancelled
    EXPECT_EQ(host.dialogs.size(), 1);
    EXPECT_EQ(window.windowTitle(), kNewCaption);
    EXPECT_EQ(modifiedPanel(), QStringLiteral("Изменено"));

    const QString path = folder.filePath(QStringLiteral("Контакты.crvn"));
    host.filesToSave.enqueue(path);
    action("actionSaveAll")->trigger();
    EXPECT_TRUE(QFileInfo::exists(path));
    // The caption takes the file's base name, without the extension.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane 2.01 (Контакты)"));
    EXPECT_EQ(modifiedPanel(), QString());

    // Saved before: the same file again, without a dialog.
    addClient();
    action("actionSaveAll")->trigger();
    // The file is known, so the count stays at two and the catalog is saved into it.
    EXPECT_EQ(host.dialogs.size(), 2);
    EXPECT_EQ(modifiedPanel(), QString());

    // Saving the element alone keeps the catalog's state.
    addClient();
    const QString element = folder.filePath(QStringLiteral("Элемент.crvn"));
    host.filesToSave.enqueue(element);
    action("actionSaveElement")->trigger();
    EXPECT_TRUE(QFileInfo::exists(element));
    // The element goes to a separate file; the catalog keeps its own file and stays modified.
    EXPECT_EQ(modifiedPanel(), QStringLiteral("Изменено"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane 2.01 (Контакты)"));

    const QString copy = folder.filePath(QStringLiteral("Копия.crvn"));
    host.filesToSave.enqueue(copy);
    action("actionSaveAllAs")->trigger();
    // Save-as asks again and the caption moves to the new file.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane 2.01 (Копия)"));
}

TEST_F(FileCommandsTest, TheBranchItemNeedsAnElementWithChildren)
{
    auto* save = child<QMenu>("PopupMenu7");
    QAction* branch = action("actionSaveBranch");
    TreeNode* root = tree().firstRoot();
    // The menu sets its items on aboutToShow; emitting it directly runs that check without opening
    // the menu.
    emit save->aboutToShow();
    // A lone root has no children, so the branch item is off.
    EXPECT_FALSE(branch->isEnabled());

    addClient(); // a child of the root, and selected
    emit save->aboutToShow();
    EXPECT_FALSE(branch->isEnabled());
    // Making the root current in the view moves the core's selection there, and the root now has a
    // child.
    window.findChild<QTreeView*>(QStringLiteral("TreeView1"))->setCurrentIndex(window.treeModel()->indexOf(root));
    emit save->aboutToShow();
    EXPECT_TRUE(branch->isEnabled());

    const QString path = folder.filePath(QStringLiteral("Ветка.crvn"));
    host.filesToSave.enqueue(path);
    branch->trigger();
    EXPECT_TRUE(QFileInfo::exists(path));
    // Saving a branch gives the catalog no file.
    EXPECT_EQ(window.windowTitle(), kNewCaption);

    // The save button on the toolbar opens the same menu.
    child<QToolButton>("SpeedButton32")->click();
    EXPECT_TRUE(save->isVisible());
    save->close();
}

TEST_F(FileCommandsTest, OpenGoesStraightToTheDialogOnlyForAnUntouchedCatalog)
{
    const QString first = folder.filePath(QStringLiteral("Первый.crvn"));
    const QString second = folder.filePath(QStringLiteral("Второй.crvn"));
    writeCatalog(first, QStringLiteral("Первый"), {QStringLiteral("Иванов")});
    writeCatalog(second, QStringLiteral("Второй"), {});
    auto* openMenu = child<QMenu>("PopupMenu17");

    host.filesToOpen.enqueue({first});
    // With an untouched catalog the open button skips the menu and goes straight to the file
    // dialog.
    child<QToolButton>("SpeedButton31")->click();
    EXPECT_FALSE(openMenu->isVisible());
    EXPECT_EQ(texts(), QStringList({"Первый", "  Иванов"}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane 2.01 (Первый)"));
    // A catalog just opened shows as modified, and SpeedButton9, off at start-up, is enabled.
    EXPECT_EQ(modifiedPanel(), QStringLiteral("Изменено"));
    EXPECT_TRUE(child<QToolButton>("SpeedButton9")->isEnabled());

    // Now there is something to lose: the menu comes first.
    child<QToolButton>("SpeedButton31")->click();
    EXPECT_TRUE(openMenu->isVisible());
    openMenu->close();
    // This time the menu comes up and no second dialog is asked for.
    EXPECT_EQ(host.dialogs.size(), 1);

    // Attaching lands on the selected node.
    TreeNode* client = tree().lastInOrder();
    window.findChild<QTreeView*>(QStringLiteral("TreeView1"))->setCurrentIndex(window.treeModel()->indexOf(client));
    host.filesToOpen.enqueue({second});
    action("actionAttachCatalog")->trigger();
    // The expected tree has no Иванов line: the attached root Второй stands at the selected
    // client's level in its place.
    EXPECT_EQ(texts(), QStringList({"Первый", "  Второй"}));

    // Opening anew asks about the changes first.
    host.answers.enqueue(2); // "Не сохранять измененные данные"
    host.filesToOpen.enqueue({second});
    action("actionOpenCatalog")->trigger();
    // The catalog now has a file, so the question is Panel23.
    EXPECT_EQ(host.questions.last().panel, QStringLiteral("Panel23"));
    EXPECT_EQ(texts(), QStringList({"Второй"}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane 2.01 (Второй)"));
}

TEST_F(FileCommandsTest, NewCatalogAndCheckpoints)
{
    addClient();
    // The host's clock fixes the time in the message and in the checkpoint's path.
    action("actionCreateCheckpoint")->trigger();
    ASSERT_EQ(host.informations.size(), 1);
    EXPECT_EQ(host.informations[0], QStringLiteral("Контрольная точка от 05.03.2012 14:07:09 создана!"));
    const QStringList withClient = texts();

    host.answers.enqueue(1); // "Не сохранять измененные данные"
    action("actionNewCatalog")->trigger();
    EXPECT_EQ(texts(), QStringList({"<Группа...>"}));
    EXPECT_EQ(window.windowTitle(), kNewCaption);

    // The checkpoint brings the client back; the file name stays "Новый".
    const QString checkpoint = Checkpoints::checkpointPath(paths::checkpointFolder(), host.clock);
    ASSERT_TRUE(QFileInfo::exists(checkpoint)) << checkpoint.toStdString();
    host.filesToOpen.enqueue({checkpoint});
    action("actionRestoreCheckpoint")->trigger();
    EXPECT_EQ(texts(), withClient);
    EXPECT_EQ(host.dialogs.last().title, QStringLiteral("Открытие контрольной точки"));
    // Restoring loads the tree but does not take the checkpoint's path as the catalog's file.
    EXPECT_EQ(window.windowTitle(), kNewCaption);
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('\n').toStdString();
}

} // namespace
