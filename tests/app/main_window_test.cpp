// The main window, headless: start-up with and without a catalog file, the
// toolbars and menus with their captions, which commands are available, the
// transparency bar, hiding to the tray, help and about, and the tree view
// following the core's selection.
#include "attachment_window.h"
#include "catalog/session.h"
#include "catalog_tree_model.h"
#include "main_window.h"
#include "operations_window.h"
#include "platform/error.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

using namespace corvane;

namespace {

// Texts of status panel 1 for a selected group and for a selected client.
const QString kGroupStatus = QStringLiteral("Просмотр-корректировка данных группы");
const QString kClientStatus = QStringLiteral("Просмотр-корректировка данных клиента");

// Unlike the file commands fixture, the window is not activated in the constructor, so cases can
// check it before start-up or pass their own file names.
class MainWindowTest : public ::testing::Test
{
protected:
    template <typename T> T* child(const char* name) const
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString panelText(int panel) const { return child<QLabel>(panel == 0 ? "StatusPanel0" : "StatusPanel1")->text(); }
    QTreeView* view() const { return child<QTreeView>("TreeView1"); }
    CatalogTree& tree() { return session.catalog().tree(); }

    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    // Refers into the workspace, which is declared and built before it.
    Session& session = workspace.session();
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
};

TEST_F(MainWindowTest, StartsWithAnEmptyCatalogWhoseRootIsAGroup)
{
    EXPECT_EQ(window.objectName(), QStringLiteral("TForm1"));
    EXPECT_EQ(window.size(), QSize(842, 504));
    EXPECT_EQ(window.minimumSize(), QSize(835, 467));
    // The window has no maximize button.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

    window.firstActivation({});
    window.firstActivation({}); // once only

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane 2.01 (Новый)"));
    CatalogTreeModel* model = window.treeModel();
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex root = model->index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("<Группа>"));
    EXPECT_EQ(CatalogTreeModel::nodeOf(root)->image(), 64);
    // One record in the table, for the root.
    EXPECT_EQ(session.catalog().table().count(), 1);
    // The root is current right after start-up, so the status panel and Memo1 show the group's
    // data.
    EXPECT_EQ(view()->currentIndex(), root);
    EXPECT_EQ(panelText(0), QString());
    EXPECT_EQ(panelText(1), kGroupStatus);
    EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("<Группа>"));
    EXPECT_TRUE(host.errors.isEmpty());
}

TEST_F(MainWindowTest, OpensTheCatalogNamedOnTheCommandLine)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Клиенты 2012.crvn"));
    {
        corvane::testing::ScriptedHost otherHost;
        Session other(otherHost);
        other.buildStartupCatalog();
        corvane::testing::CatalogBuilder build(other.catalog());
        TreeNode* root = other.catalog().tree().firstRoot();
        build.record(root).name = QStringLiteral("Отдел продаж");
        build.client(root, QStringLiteral("Петров"));
        build.client(root, QStringLiteral("Сидорова"));
        other.saveCatalogFile(path, StreamRange::Tree);
    }

    // The names passed to the first activation are opened in place of the new catalog.
    window.firstActivation({path});

    ASSERT_TRUE(host.errors.isEmpty()) << host.errors.join('\n').toStdString();
    // The caption takes the base name with its space, without the extension.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane 2.01 (Клиенты 2012)"));
    EXPECT_EQ(session.currentFileName(), path);
    // An opened catalog shows as modified.
    EXPECT_EQ(panelText(0), QStringLiteral("Изменено"));
    CatalogTreeModel* model = window.treeModel();
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex root = model->index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("Отдел продаж"));
    ASSERT_EQ(model->rowCount(root), 2);
    EXPECT_EQ(model->index(1, 0, root).data().toString(), QStringLiteral("Сидорова"));
    EXPECT_EQ(CatalogTreeModel::nodeOf(model->index(1, 0, root))->image(), 65);
}

TEST_F(MainWindowTest, AFileThatCannotBeOpenedReachesTheErrorBox)
{
    // A missing file gives one error through the host, and the window keeps the new catalog.
    window.firstActivation({QStringLiteral("/nonexistent/folder/missing.crvn")});
    EXPECT_EQ(host.errors.size(), 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane 2.01 (Новый)"));
    EXPECT_EQ(window.treeModel()->index(0, 0).data().toString(), QStringLiteral("<Группа>"));

    // runCommand catches an Error thrown by the command and sends its text to the host's error
    // box.
    window.runCommand([] { throw Error(QStringLiteral("Ошибка команды")); });
    // A panel's commandFailed signal reaches the same error box.
    emit window.operationsWindow()->commandFailed(QStringLiteral("Ошибка панели"));
    // mid(1) skips the error from the start-up file.
    EXPECT_EQ(host.errors.mid(1), QStringList({QStringLiteral("Ошибка команды"), QStringLiteral("Ошибка панели")}));
}

TEST_F(MainWindowTest, TransparencyBarSetsTheWindowAlpha)
{
    // Before the bar is moved the alpha is 250, not the 255 that position 10 gives below.
    EXPECT_EQ(qRound(window.windowOpacity() * 255), 250);
    auto* bar = child<QSlider>("TrackBar1");
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(bar->toolTip(), QStringLiteral("Прозрачность этого окна"));
    const struct
    {
        int position;
        int alpha;
    } cases[] = {{9, 225}, {10, 255}, {1, 25}, {5, 125}};
    for (const auto& c : cases) {
        bar->setValue(c.position);
        EXPECT_EQ(qRound(window.windowOpacity() * 255), c.alpha) << c.position;
        // The value is also stored in the shared WindowOpacity.
        EXPECT_EQ(opacity.mainAlpha(), c.alpha) << c.position;
    }
}

TEST_F(MainWindowTest, HidesToTheTrayAndComesBackInNormalState)
{
    // With a notification area the window goes out of sight; without one it
    // is only minimised, so that the user can always get it back.
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    const auto isAway = [&] {
        return tray ? !window.isVisible() : window.isMinimized();
    };
    window.show();
    // The operations and attachment windows are shown so that hiding can be seen to take them away
    // too.
    window.operationsWindow()->showAbout();
    window.attachmentWindow()->show();

    child<QToolButton>("SpeedButton4")->click();
    EXPECT_TRUE(isAway());
    EXPECT_FALSE(window.operationsWindow()->isVisible());
    EXPECT_FALSE(window.attachmentWindow()->isVisible());

    // Restoring must come back in normal state, not minimised.
    window.restoreFromTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    window.hide();
    // The tray menu's restore item also brings back a hidden window.
    child<QAction>("actionRestore")->trigger(); // "Развернуть окно Corvane"
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    window.showMinimized();
    // Hiding a window that is already minimised must still end minimised-free after the restore.
    window.hideToTray();
    EXPECT_TRUE(isAway());
    window.restoreFromTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(MainWindowTest, ToolbarButtonsHaveTheirCaptionsAndHintsInOrder)
{
    const struct
    {
        const char* name;
        const char* caption;
        const char* hint;
    } mainButtons[] = {
        {"SpeedButton49", "Пред.", "Предыдущая страница"},
        {"SpeedButton50", "След.", "Следующая страница"},
        {"SpeedButton5", "Создать", "Создать новую запись или каталог"},
        {"SpeedButton31", "Открыть", "Открыть каталог"},
        {"SpeedButton32", "Сохранить", "Сохранить данные каталога или его части"},
        {"SpeedButton20", "Вложение", "Присоединить файл, рисунок \nили другой объект к записи"},
        {"SpeedButton9", "Отмена", "Отмена"},
        {"SpeedButton7", "Вырез.", "Вырезать"},
        {"SpeedButton11", "Копир.", "Копировать"},
        {"SpeedButton12", "Встав.", "Вставить"},
        {"SpeedButton14", "Удалить", "Удалить"},
        {"SpeedButton3", "Поиск", "Поиск данных в каталоге"},
        {"SpeedButton35", "Отчеты", "Печать "},
        {"SpeedButton38", "Функции", "Инструменты и функции"},
        {"SpeedButton37", "Справка", "Описание комплекса и его функций"},
        {"SpeedButton4", "Скрыть", "Скрыть в область уведомлений (трей)"},
        {"TrackBar1", nullptr, "Прозрачность этого окна"},
    };
    // Panel1's layout holds the main buttons left to right.
    QLayout* row = child<QWidget>("Panel1")->layout();
    int previous = -1;
    for (const auto& b : mainButtons) {
        QWidget* widget = child<QWidget>(b.name);
        ASSERT_NE(widget, nullptr);
        // Only tool buttons have a caption; the track bar's entry has none.
        if (auto* button = qobject_cast<QToolButton*>(widget)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.name;
        }
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(b.hint)) << b.name;
        // The track bar sits in a small column of its own with its label.
        const int place = row->indexOf(widget) >= 0 ? row->indexOf(widget) : row->count() - 1;
        EXPECT_GT(place, previous) << b.name;
        previous = place;
    }

    const struct
    {
        const char* name;
        const char* hint;
    } treeButtons[] = {
        {"SpeedButton2", "Новая группа на текущем уровне"}, {"SpeedButton15", "Новая группа на уровне ниже"},
        {"SpeedButton19", "Новая группа на уровне выше"},   {"SpeedButton8", "Новый клиент на текущем уровне"},
        {"SpeedButton10", "Новый клиент на уровне ниже"},   {"SpeedButton45", "Удалить элемент"},
        {"SpeedButton16", "Другие операции со структурой"},
    };
    // Panel3's layout holds the tree buttons; each must be 25 by 25, have an icon and come after
    // the one before it.
    QLayout* treeRow = child<QWidget>("Panel3")->layout();
    previous = -1;
    for (const auto& b : treeButtons) {
        auto* button = child<QToolButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint)) << b.name;
        EXPECT_EQ(button->size(), QSize(25, 25)) << b.name;
        EXPECT_FALSE(button->icon().isNull()) << b.name;
        EXPECT_GT(treeRow->indexOf(button), previous) << b.name;
        previous = treeRow->indexOf(button);
    }
}

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrder)
{
    const struct
    {
        const char* menu;
        QStringList items;
    } menus[] = {
        {"PopupMenu13", {"Новый каталог ", "Новый каталог по шаблону ", "Новая группа", "Новый клиент"}},
        {"menuNewGroup", {"На текущем уровне", "На уровне ниже", "На уровне выше"}},
        {"menuNewClient", {"Новый клиент на текущем уровне", "Новый клиент на уровне ниже"}},
        {"PopupMenu17", {"Открытие нового каталога ", "Присоединение нового каталога к открытому"}},
        {"PopupMenu7",
         {"Сохранить все", "Сохранить все как...", "Сохранить только текущий элемент ",
          "Сохранить содержимое ветки (текущий элемент и все подчиненные)"}},
        {"PopupMenu3", {"Переместить", "Вырезать", "Копировать", "Вставить", "Дублировать", "Удалить"}},
        {"menuMove", {"В начало", "Вверх", "Вниз", "В конец", "На уровень выше", "На уровень ниже"}},
        {"PopupMenu11",
         {"Контроль по электронным пропускам", "Календарь событий", "Контроль работ",
          "Поиск по ассоциативным признакам", "Шифрование данных", "Обмен данными", "Поиск дубликатов", "Операции с каталогом",
          "Контрольные точки ", "Вставка в текст"}},
        {"menuExchange",
         {"Импорт данных (загрузка)", "Экспорт данных (выгрузка)", "Импорт vCard…", "Экспорт vCard…"}},
        {"menuCheckpoints", {"Создать контрольную точку", "Восстановить из контрольной точки"}},
        {"PopupMenu14", {"Инструкция пользователя", "Сайт программы", "О программе"}},
        {"PopupMenu19", {"Развернуть окно Corvane", "Справка", "Закрыть Corvane"}},
        {"PopupMenu9",
         {"Текущий элемент", "Текущий элемент и все подчиненные", "Текущий элемент с вложениями",
          "Текущий элемент и все подчиненные с вложениями", "Иерархическая блок-схема (дерево)"}},
        {"PopupMenu5",
         {"Отменить", "Вырезать", "Копировать", "Вставить", "Удалить", "Выделить все", "Вставка в текст"}},
    };
    // Separators and hidden actions are skipped, so the lists hold only what a user sees.
    for (const auto& m : menus) {
        auto* menu = child<QMenu>(m.menu);
        ASSERT_NE(menu, nullptr);
        QStringList captions;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->isVisible())
                captions << action->text();
        }
        EXPECT_EQ(captions, m.items) << m.menu;
    }
    // "Операции с каталогом" and the tray's "Справка" open the menus of their own.
    EXPECT_EQ(child<QMenu>("PopupMenu11")->actions()[7]->menu(), child<QMenu>("PopupMenu3"));
    EXPECT_EQ(child<QMenu>("PopupMenu19")->actions()[1]->menu(), child<QMenu>("PopupMenu14"));
    // Sixteen templates and the cancel item, as in the file commands case.
    EXPECT_EQ(child<QMenu>("PopupMenu16")->actions().size(), 17);
    // The kinds, the process last among them, the separator and the paste.
    EXPECT_EQ(child<QMenu>("PopupMenu1")->actions().size(), 14);
    EXPECT_EQ(child<QMenu>("PopupMenu1")->actions()[11]->text(), QStringLiteral("Процесс (макрос)"));
    // With CustomContextMenu the view emits customContextMenuRequested instead of showing a
    // default menu.
    EXPECT_EQ(view()->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(MainWindowTest, OnlyTheCommandsThatExistAreAvailable)
{
    window.firstActivation({});
    for (const char* name : {"actionEncryption",
                             "actionManual",
                             "actionSite",
                             "actionAbout",
                             "actionRestore",
                             "actionCloseProgram",
                             "EditCut1",
                             "EditCopy1",
                             "EditPaste1",
                             "EditDelete1",
                             "actionCatalogOperations",
                             "actionNewCatalog",
                             "actionNewFromTemplate",
                             "actionTemplate1",
                             "actionCancelTemplate",
                             "actionGroupSameLevel",
                             "actionClientLevelBelow",
                             "actionOpenCatalog",
                             "actionAttachCatalog",
                             "actionSaveAll",
                             "actionSaveElement",
                             "actionMoveUp",
                             "actionCutElement",
                             "actionCopyElement",
                             "actionDuplicateElement",
                             "actionDeleteElement",
                             "actionCreateCheckpoint",
                             "actionRestoreCheckpoint",
                             "MenuItem88",
                             "MenuItem8",
                             "MenuItem109",
                             "MenuItem110",
                             "MenuItem7",
                             "MenuItem152",
                             "MenuItem153",
                             "MenuItem47",
                             "MenuItem167",
                             "MenuItem86",
                             "MenuItem155",
                             "MenuItem101"})
        EXPECT_TRUE(child<QAction>(name)->isEnabled()) << name;
    // Nothing copied, a root without children, and the parts still to come.
    for (const char* name : {"actionPasteElement", "actionSaveBranch", "MenuItem10", "MenuItem50", "MenuItem87"})
        EXPECT_FALSE(child<QAction>(name)->isEnabled()) << name;
    // Previous and next page start off, and SpeedButton9 has nothing to act on yet.
    for (const char* name : {"SpeedButton49", "SpeedButton50", "SpeedButton9"})
        EXPECT_FALSE(child<QToolButton>(name)->isEnabled()) << name;
    for (const char* name : {"SpeedButton5",  "SpeedButton31", "SpeedButton32", "SpeedButton20", "SpeedButton7",
                             "SpeedButton11", "SpeedButton12", "SpeedButton14", "SpeedButton35", "SpeedButton38",
                             "SpeedButton37", "SpeedButton4",  "SpeedButton2",  "SpeedButton15", "SpeedButton19",
                             "SpeedButton8",  "SpeedButton10", "SpeedButton45", "SpeedButton16", "SpeedButton3"})
        EXPECT_TRUE(child<QToolButton>(name)->isEnabled()) << name;
    // Cut uses the standard Ctrl+X shortcut, delete the Delete key alone.
    EXPECT_EQ(child<QAction>("EditCut1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(child<QAction>("EditDelete1")->shortcut(), QKeySequence(Qt::Key_Delete));
}

TEST_F(MainWindowTest, HelpAboutAndEncryptionOpenTheirPages)
{
    // About opens the operations window on Panel18.
    child<QAction>("actionAbout")->trigger();
    OperationsWindow* operations = window.operationsWindow();
    EXPECT_TRUE(operations->isVisible());
    EXPECT_TRUE(operations->findChild<QWidget*>(QStringLiteral("Panel18"))->isVisible());

    // Encryption switches the same window to Panel15 and hides the about page: one page shows at a
    // time.
    child<QAction>("actionEncryption")->trigger();
    EXPECT_TRUE(operations->findChild<QWidget*>(QStringLiteral("Panel15"))->isVisible());
    EXPECT_FALSE(operations->findChild<QWidget*>(QStringLiteral("Panel18"))->isVisible());

    child<QAction>("actionManual")->trigger();
    child<QAction>("actionSite")->trigger();
    // The manual and the site both open the same local help index through the host.
    ASSERT_EQ(host.opened.size(), 2);
    EXPECT_TRUE(host.opened[0].isLocalFile());
    EXPECT_TRUE(host.opened[0].toLocalFile().endsWith(QStringLiteral("hlp/index.htm")));
    EXPECT_EQ(host.opened[1], host.opened[0]);
}

TEST_F(MainWindowTest, TheViewAndTheCoreAgreeOnTheSelectedNode)
{
    window.firstActivation({});
    corvane::testing::CatalogBuilder build(session.catalog());
    TreeNode* root = tree().firstRoot();
    // The slash in the group's name and the CR LF in the client's name test how names are shown
    // below.
    TreeNode* sub = build.group(root, QStringLiteral("Отдел/склад"));
    TreeNode* client = build.client(sub, QStringLiteral("Иванов\r\nИван"));
    CatalogTreeModel* model = window.treeModel();

    // The user picks a node: the core selects and shows it.
    view()->setCurrentIndex(model->indexOf(client));
    EXPECT_EQ(tree().selected(), client);
    EXPECT_EQ(panelText(1), kClientStatus);
    // Memo1 shows the line break as a single newline, while the node's text joins the lines with a
    // space.
    EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Иванов\nИван"));
    EXPECT_EQ(client->text(), QStringLiteral("Иванов Иван"));
    // Label4 shows the path from the root with ':' between levels, and the slash in the group's
    // name appears as ':' too.
    EXPECT_EQ(child<QLabel>("Label4")->text(), QStringLiteral("<Группа>:Отдел:склад"));

    // The core selects: the view follows and opens the way to the node.
    tree().select(root);
    EXPECT_EQ(view()->currentIndex(), model->indexOf(root));
    tree().select(client);
    // Selecting a nested node from the core expands its parent both in the view and in the node
    // itself.
    EXPECT_TRUE(view()->isExpanded(model->indexOf(sub)));
    EXPECT_TRUE(sub->isExpanded());

    // Removing the selected node is the core's business: the view moving its
    // current row away from the removed one must not choose a node.
    tree().remove(client);
    EXPECT_EQ(tree().selected(), nullptr);
    tree().select(sub);
    tree().remove(sub);
    EXPECT_EQ(tree().selected(), nullptr);
    EXPECT_EQ(model->rowCount(model->indexOf(root)), 0);
}

TEST_F(MainWindowTest, EditButtonsActOnTheFocusedText)
{
    window.firstActivation({});
    window.show();
    window.activateWindow();
    // The copy button acts on the focused widget, and focus needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* name = child<QPlainTextEdit>("Memo1");
    name->setFocus();
    name->selectAll();
    // The clipboard is emptied so that old text cannot satisfy the check.
    QApplication::clipboard()->clear();
    child<QToolButton>("SpeedButton11")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("<Группа>"));
}

} // namespace

namespace {

// At the starting size the client card's pages must each be reachable with
// one click on its tab, never hidden behind the tab bar's scroll arrows or
// outside the card's view: with the system's font or a larger desktop one.
TEST(MainWindowTabsTest, EveryPageOfTheClientCardIsOneClickAwayAtTheStartingSize)
{
    // Copy kept for the deleter below, which puts it back when the case ends.
    const QFont systemFont = QApplication::font();
    // The font goes back for the tests after this one, however this one ends.
    const std::unique_ptr<const QFont, void (*)(const QFont*)> restore(
        &systemFont, [](const QFont* f) { QApplication::setFont(*f); });
    // 0 keeps the platform's size; 11 points tries a larger font.
    for (const int pointSize : {0, 11}) { // 0: the font the platform gives
        SCOPED_TRACE(::testing::Message() << "font " << pointSize);
        QFont font = systemFont;
        if (pointSize)
            font.setPointSize(pointSize);
        QApplication::setFont(font);
        // A fresh window for each font, so it is built and laid out with that font.
        corvane::testing::ScriptedHost host;
        Workspace workspace{host};
        WindowOpacity opacity;
        MainWindow window{workspace, opacity};
        window.firstActivation({});
        window.show();
        // Adding a client on the current level selects it and shows the client card.
        window.findChild<QToolButton*>(QStringLiteral("SpeedButton8"))->click(); // a client's card has pages
        auto* notebook = window.findChild<QTabWidget*>(QStringLiteral("Notebook1"));
        ASSERT_NE(notebook, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return notebook->isVisible(); }));
        // The checks only count at the starting size, so a resized window stops the case.
        ASSERT_EQ(window.size(), QSize(842, 504));
        QTabBar* tabs = notebook->tabBar();
        ASSERT_EQ(tabs->count(), 6);
        // Going from the last tab back means each tab is checked before a click on its neighbour
        // can scroll the bar toward it.
        for (int page = tabs->count() - 1; page >= 0; --page) {
            SCOPED_TRACE(tabs->tabText(page).toStdString());
            // Inside the bar and not cut off by the card's scroll view.
            EXPECT_TRUE(QTest::qWaitFor([&] { return tabs->visibleRegion().contains(tabs->tabRect(page).center()); }));
            // No scroll arrow lies over the tab.
            EXPECT_EQ(tabs->childAt(tabs->tabRect(page).center()), nullptr);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
            EXPECT_EQ(notebook->currentIndex(), page);
            EXPECT_TRUE(notebook->widget(page)->isVisible());
        }
    }
}

} // namespace
