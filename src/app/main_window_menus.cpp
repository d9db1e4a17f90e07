// The menus of the main window, the buttons that open them, and the one
// place that decides which commands are available.
#include "main_window.h"

#include "catalog/tree_editor.h"
#include "operations_window.h"
#include "workspace.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace corvane {

// Creates a popup owned by the window and registers it in menus_ under its object name. That name
// is the only way menu(), bindMenuButtons and buildTray reach it later. Calls that pass only a
// name give the menu no title of its own, which fits menus that are only popped up and never shown
// as a submenu entry.
QMenu* MainWindow::addMenu(const char* name, const QString& title)
{
    auto* menu = new QMenu(title, this);
    menu->setObjectName(QString::fromLatin1(name));
    menus_.insert(menu->objectName(), menu);
    return menu;
}

// Looks up a menu by the name given to addMenu. A name that was never registered yields a null
// pointer, so every caller depends on buildMenus having run first.
QMenu* MainWindow::menu(const char* name) const
{
    return menus_.value(QString::fromLatin1(name));
}

// Adds a captioned entry to menu and registers it in actions_ under name, so updateActionState and
// other code can reach it by name. An entry added with available false also goes into
// pendingActions_. updateActionState disables every action in that list at the start of each run,
// so such an entry stays greyed out unless a later line there enables it again.
QAction* MainWindow::addItem(QMenu* menu, const char* name, const QString& caption, bool available)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    actions_.insert(action->objectName(), action);
    if (!available)
        pendingActions_ << action;
    return action;
}

// Builds all of the window's popups in one pass. Only entries whose work is done by this class or
// by operations_ are connected here; the others are bound by object name, as connectReports does
// for the report entries. Everything that looks up a menu or an entry by name must therefore run
// after this.
void MainWindow::buildMenus()
{
    // The templates menu pops up by itself once "Новый каталог по шаблону "
    // has cleared the catalog; it is no submenu of the create menu.
    QMenu* templates = addMenu("PopupMenu16");
    // Adds one entry per catalog template, with the object name built from the template's number:
    // number 3 gives actionTemplate3.
    for (const CatalogTemplate& entry : CatalogLifecycle::templates()) {
        const QByteArray name = "actionTemplate" + QByteArray::number(entry.number);
        QAction* item = addItem(templates, name.constData(), entry.caption, true);
        // The number is copied into a plain int for the lambda. The loop variable is a reference
        // into the list returned by templates() and must not outlive the loop. runCommand wraps
        // the call to openTemplate.
        const int number = entry.number;
        connect(item, &QAction::triggered, this,
                [this, number] { runCommand([this, number] { workspace_.lifecycle().openTemplate(number); }); });
    }
    addItem(templates, "actionCancelTemplate", QStringLiteral("Отмена создания каталога по шаблону"), true);

    QMenu* create = addMenu("PopupMenu13");
    addItem(create, "actionNewCatalog", QStringLiteral("Новый каталог "), true);
    addItem(create, "actionNewFromTemplate", QStringLiteral("Новый каталог по шаблону "), true);
    // Submenus created through QMenu::addMenu bypass this class's addMenu. They get object names
    // but are not in menus_, so menu() cannot find them.
    QMenu* newGroup = create->addMenu(QStringLiteral("Новая группа"));
    newGroup->setObjectName(QStringLiteral("menuNewGroup"));
    addItem(newGroup, "actionGroupSameLevel", QStringLiteral("На текущем уровне"), true);
    addItem(newGroup, "actionGroupLevelBelow", QStringLiteral("На уровне ниже"), true);
    addItem(newGroup, "actionGroupLevelAbove", QStringLiteral("На уровне выше"), true);
    QMenu* newClient = create->addMenu(QStringLiteral("Новый клиент"));
    newClient->setObjectName(QStringLiteral("menuNewClient"));
    addItem(newClient, "actionClientSameLevel", QStringLiteral("Новый клиент на текущем уровне"), true);
    addItem(newClient, "actionClientLevelBelow", QStringLiteral("Новый клиент на уровне ниже"), true);

    QMenu* open = addMenu("PopupMenu17");
    addItem(open, "actionOpenCatalog", QStringLiteral("Открытие нового каталога "), true);
    addItem(open, "actionAttachCatalog", QStringLiteral("Присоединение нового каталога к открытому"), true);

    QMenu* save = addMenu("PopupMenu7");
    addItem(save, "actionSaveAll", QStringLiteral("Сохранить все"), true);
    addItem(save, "actionSaveAllAs", QStringLiteral("Сохранить все как..."), true);
    addItem(save, "actionSaveElement", QStringLiteral("Сохранить только текущий элемент "), true);
    addItem(save, "actionSaveBranch", QStringLiteral("Сохранить содержимое ветки (текущий элемент и все подчиненные)"),
            true);
    // Whether the selected node has children is read when the menu opens.
    connect(save, &QMenu::aboutToShow, this, &MainWindow::updateActionState);

    // This menu is both popped up by SpeedButton16 and placed under the functions menu. It needs a
    // title because that title becomes the caption of its entry there. Its menuAction is named so
    // that entry can be found as actionCatalogOperations.
    QMenu* structure = addMenu("PopupMenu3", QStringLiteral("Операции с каталогом"));
    structure->menuAction()->setObjectName(QStringLiteral("actionCatalogOperations"));
    QMenu* move = structure->addMenu(QStringLiteral("Переместить"));
    move->setObjectName(QStringLiteral("menuMove"));
    addItem(move, "actionMoveFirst", QStringLiteral("В начало"), true);
    addItem(move, "actionMoveUp", QStringLiteral("Вверх"), true);
    addItem(move, "actionMoveDown", QStringLiteral("Вниз"), true);
    addItem(move, "actionMoveLast", QStringLiteral("В конец"), true);
    addItem(move, "actionMoveLevelUp", QStringLiteral("На уровень выше"), true);
    addItem(move, "actionMoveLevelDown", QStringLiteral("На уровень ниже"), true);
    addItem(structure, "actionCutElement", QStringLiteral("Вырезать"), true);
    addItem(structure, "actionCopyElement", QStringLiteral("Копировать"), true);
    addItem(structure, "actionPasteElement", QStringLiteral("Вставить"), true);
    addItem(structure, "actionDuplicateElement", QStringLiteral("Дублировать"), true);
    addItem(structure, "actionDeleteElement", QStringLiteral("Удалить"), true);

    QMenu* functions = addMenu("PopupMenu11");
    addItem(functions, "MenuItem86", QStringLiteral("Контроль по электронным пропускам"), true);
    addItem(functions, "MenuItem109", QStringLiteral("Календарь событий"), true);
    addItem(functions, "MenuItem110", QStringLiteral("Контроль работ"), true);
    addItem(functions, "MenuItem155", QStringLiteral("Поиск по ассоциативным признакам"), true);
    // Encryption is the one entry of this menu that is handled here; it goes straight to the
    // access code dialog of the operations window.
    QAction* encryption = addItem(functions, "actionEncryption", QStringLiteral("Шифрование данных"), true);
    connect(encryption, &QAction::triggered, this, [this] { operations_->showAccessCodeDialog(); });
    QMenu* exchange = functions->addMenu(QStringLiteral("Обмен данными"));
    exchange->setObjectName(QStringLiteral("menuExchange"));
    addItem(exchange, "MenuItem152", QStringLiteral("Импорт данных (загрузка)"), true);
    addItem(exchange, "MenuItem153", QStringLiteral("Экспорт данных (выгрузка)"), true);
    exchange->addSeparator();
    addItem(exchange, "actionImportVcard", QStringLiteral("Импорт vCard…"), true);
    addItem(exchange, "actionExportVcard", QStringLiteral("Экспорт vCard…"), true);
    addItem(functions, "actionFindDuplicates", QStringLiteral("Поиск дубликатов"), true);
    // Inserts the existing structure menu's menuAction rather than a copy. Enabling or hiding one
    // of its entries therefore shows in both the button popup and this submenu.
    functions->addMenu(structure);
    QMenu* checkpoints = functions->addMenu(QStringLiteral("Контрольные точки "));
    checkpoints->setObjectName(QStringLiteral("menuCheckpoints"));
    addItem(checkpoints, "actionCreateCheckpoint", QStringLiteral("Создать контрольную точку"), true);
    addItem(checkpoints, "actionRestoreCheckpoint", QStringLiteral("Восстановить из контрольной точки"), true);

    // The help menu gets a title for the same reason as the structure menu: it is also added as a
    // submenu of the tray menu below.
    QMenu* help = addMenu("PopupMenu14", QStringLiteral("Справка"));
    help->menuAction()->setObjectName(QStringLiteral("actionHelpMenu"));
    QAction* manual = addItem(help, "actionManual", QStringLiteral("Инструкция пользователя"), true);
    QAction* site = addItem(help, "actionSite", QStringLiteral("Сайт программы"), true);
    QAction* about = addItem(help, "actionAbout", QStringLiteral("О программе"), true);
    connect(manual, &QAction::triggered, this, &MainWindow::openHelpPage);
    // The program has no web site of its own; its manual stands in for it.
    connect(site, &QAction::triggered, this, &MainWindow::openHelpPage);
    connect(about, &QAction::triggered, this, [this] { operations_->showAbout(); });

    // The tray's context menu shares the help menu object with the SpeedButton37 popup. The close
    // entry calls QWidget::close, so quitting goes through the window's normal close handling.
    QMenu* trayMenu = addMenu("PopupMenu19");
    QAction* restore = addItem(trayMenu, "actionRestore", QStringLiteral("Развернуть окно Corvane"), true);
    trayMenu->addMenu(help);
    QAction* quit = addItem(trayMenu, "actionCloseProgram", QStringLiteral("Закрыть Corvane"), true);
    connect(restore, &QAction::triggered, this, &MainWindow::restoreFromTray);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* attach = addMenu("PopupMenu1");
    addItem(attach, "MenuItem8", QStringLiteral("Присоединить примечание (вложение в виде простого текста)"), true);
    addItem(attach, "MenuItem2", QStringLiteral("Присоединить изображение (рисунок или фотографию)"), true);
    addItem(attach, "MenuItem1", QStringLiteral("Присоединить файл (вложение произвольной структуры)"), true);
    addItem(attach, "MenuItem101", QStringLiteral("Электронный пропуск"), true);
    addItem(attach, "MenuItem51", QStringLiteral("Включение в группу"), true);
    addItem(attach, "MenuItem4", QStringLiteral("Связь с другим элементом (внутренняя ссылка)"), true);
    addItem(attach, "MenuItem5", QStringLiteral("Связь с внешними файлом или адресом (внешняя ссылка)"), true);
    addItem(attach, "MenuItem7", QStringLiteral("Событие (на определенный момент времени)"), true);
    addItem(attach, "MenuItem96", QStringLiteral("Параметр (контроль значения некоторой величины)"), true);
    addItem(attach, "MenuItem104", QStringLiteral("Планируемая работа "), true);
    addItem(attach, "MenuItem154", QStringLiteral("Ассоциативный признак "), true);
    addItem(attach, "actionNewProcess", QStringLiteral("Процесс (макрос)"), true);
    // The separator is not made by addItem, so it is registered in actions_ by hand.
    // updateActionState hides it together with MenuItem26 when there is nothing to paste, so the
    // menu does not end in a lone separator.
    QAction* separator = attach->addSeparator();
    separator->setObjectName(QStringLiteral("MenuItem20"));
    actions_.insert(separator->objectName(), separator);
    addItem(attach, "MenuItem26", QStringLiteral("Вырезанное или скопированное вложение"), true);

    QMenu* attachmentOperations = addMenu("PopupMenu2");
    addItem(attachmentOperations, "MenuItem10", QStringLiteral("Открыть"), true);
    QMenu* attachmentMove = attachmentOperations->addMenu(QStringLiteral("Переместить"));
    // The move submenu's own menuAction is registered as MenuItem21. This lets updateActionState
    // disable the whole submenu along with the other attachment operations.
    attachmentMove->menuAction()->setObjectName(QStringLiteral("MenuItem21"));
    actions_.insert(QStringLiteral("MenuItem21"), attachmentMove->menuAction());
    addItem(attachmentMove, "MenuItem22", QStringLiteral("в начало"), true);
    addItem(attachmentMove, "MenuItem23", QStringLiteral("вверх"), true);
    addItem(attachmentMove, "MenuItem24", QStringLiteral("вниз"), true);
    addItem(attachmentMove, "MenuItem25", QStringLiteral("в конец"), true);
    addItem(attachmentOperations, "MenuItem12", QStringLiteral("Вырезать"), true);
    addItem(attachmentOperations, "MenuItem13", QStringLiteral("Копировать"), true);
    addItem(attachmentOperations, "MenuItem14", QStringLiteral("Вставить"), true);
    addItem(attachmentOperations, "MenuItem16", QStringLiteral("Дублировать"), true);
    addItem(attachmentOperations, "MenuItem15", QStringLiteral("Удалить"), true);
    // MenuItem19 is left out of the list that updateActionState toggles, so it stays enabled
    // without a selected attachment.
    addItem(attachmentOperations, "MenuItem19", QStringLiteral("Сохранить все"), true);
    addItem(attachmentOperations, "MenuItem18", QStringLiteral("Сохранить"), true);
    // Which entries apply is read when a menu opens.
    connect(attach, &QMenu::aboutToShow, this, &MainWindow::updateActionState);
    connect(attachmentOperations, &QMenu::aboutToShow, this, &MainWindow::updateActionState);

    QMenu* reports = addMenu("PopupMenu9");
    addItem(reports, "MenuItem47", QStringLiteral("Текущий элемент"), true);
    addItem(reports, "MenuItem50", QStringLiteral("Текущий элемент и все подчиненные"), true);
    addItem(reports, "MenuItem44", QStringLiteral("Текущий элемент с вложениями"), true);
    addItem(reports, "MenuItem87", QStringLiteral("Текущий элемент и все подчиненные с вложениями"), true);
    addItem(reports, "MenuItem167", QStringLiteral("Иерархическая блок-схема (дерево)"), true);

    // Standard editing in the name line (and the card's text later on).
    QMenu* textEditing = addMenu("PopupMenu5");
    // Table of the text-editing entries. Captions are UTF-8 char literals, hence QString::fromUtf8
    // when they are added.
    const struct
    {
        const char* name;
        const char* caption;
        TextCommand command;
    } editing[] = {
        {"actionTextUndo", "Отменить", TextCommand::Undo},
        {"actionTextCut", "Вырезать", TextCommand::Cut},
        {"actionTextCopy", "Копировать", TextCommand::Copy},
        {"actionTextPaste", "Вставить", TextCommand::Paste},
        {"actionTextDelete", "Удалить", TextCommand::Delete},
        {"actionTextSelectAll", "Выделить все", TextCommand::SelectAll},
    };
    for (const auto& entry : editing) {
        QAction* action = addItem(textEditing, entry.name, QString::fromUtf8(entry.caption), true);
        // The command is copied out of the table for the lambda. Each entry acts, through
        // editFocusedText, on whichever text widget has focus when it is triggered.
        const TextCommand command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] { editFocusedText(command); });
    }

    // Text tools: defined with the window, offered from no control yet.
    QMenu* textTools = addMenu("PopupMenu10");
    addItem(textTools, "MenuItem88", QStringLiteral("Дата/Время"), true);
    addItem(textTools, "MenuItem89", QStringLiteral("Результат калькулятора"), true);
    addItem(textTools, "MenuItem90", QStringLiteral("Сумма прописью"), true);
    addItem(textTools, "MenuItem91", QStringLiteral("Генератор пароля"), true);
    addItem(textTools, "MenuItem92", QStringLiteral("Cтандартная подпись"), true);
    addItem(textTools, "MenuItem94", QStringLiteral("Оглавление"), true);
    addItem(textTools, "MenuItem95", QStringLiteral("Объединенный текст"), true);
    addItem(textTools, "MenuItem98", QStringLiteral("Адрес для макрогенератора"), true);
}

// Wires tool buttons to the popups and actions they open. It must run after buildMenus and
// buildEditActions, because menu(), button() and findChild only find objects that already exist.
void MainWindow::bindMenuButtons()
{
    static const struct
    {
        const char* button;
        const char* menu;
    } openers[] = {
        {"SpeedButton5", "PopupMenu13"}, {"SpeedButton32", "PopupMenu7"},  {"SpeedButton20", "PopupMenu1"},
        {"SpeedButton35", "PopupMenu9"}, {"SpeedButton38", "PopupMenu11"}, {"SpeedButton37", "PopupMenu14"},
        {"SpeedButton16", "PopupMenu3"},
    };
    for (const auto& opener : openers) {
        QToolButton* b = button(opener.button);
        QMenu* m = menu(opener.menu);
        // Only the button that opens PopupMenu13 is marked, found by comparing the looked-up menu
        // pointers.
        const bool create = m == menu("PopupMenu13");
        connect(b, &QToolButton::clicked, this, [this, b, m, create] {
            // The popup opens at the button's bottom-left corner in screen coordinates. For a
            // button 24 pixels high, local point (0, 24) is mapped to the screen, just under the
            // button. For the create menu this point is also kept in createMenuAt_.
            const QPoint at = b->mapToGlobal(QPoint(0, b->height()));
            if (create)
                createMenuAt_ = at;
            m->popup(at);
        });
    }
    // SpeedButton4 opens no menu; it hides the window to the tray.
    connect(button("SpeedButton4"), &QToolButton::clicked, this, &MainWindow::hideToTray);
    static const struct
    {
        const char* button;
        const char* action;
    } editing[] = {
        {"SpeedButton7", "EditCut1"},
        {"SpeedButton11", "EditCopy1"},
        {"SpeedButton12", "EditPaste1"},
        {"SpeedButton14", "EditDelete1"},
    };
    // Each of the four buttons takes the window action with the same command as its default
    // action. The button then shows that action's icon and tooltip, follows its enabled state and
    // triggers it when clicked, while the action also answers its shortcut.
    for (const auto& pair : editing)
        button(pair.button)->setDefaultAction(findChild<QAction*>(QString::fromLatin1(pair.action)));
}

// Recomputes which commands are enabled or visible from the workspace and the session. It is
// connected to aboutToShow of the save, add, attachment operations and report menus, so their
// state is current when they open. Pending actions are disabled first so that later lines can
// override them.
void MainWindow::updateActionState()
{
    for (QAction* pending : std::as_const(pendingActions_))
        pending->setEnabled(false);
    // SpeedButton3 is re-enabled unconditionally on every run.
    button("SpeedButton3")->setEnabled(true);

    const TreeEditor& editor = workspace_.editor();
    // Back and forward follow the editor's navigation history; SpeedButton9 follows whether the
    // workspace can undo a checkpoint.
    button("SpeedButton49")->setEnabled(editor.history().canGoBack());
    button("SpeedButton50")->setEnabled(editor.history().canGoForward());
    button("SpeedButton9")->setEnabled(workspace_.checkpoints().canUndo());
    action("actionPasteElement")->setEnabled(editor.canPaste());
    action("actionSaveBranch")->setEnabled(workspace_.lifecycle().canSaveBranch());

    // The paste entry of the add menu is there only with something to paste;
    // the list's operations need a selected attachment ("Сохранить все" not).
    const AttachmentList& attachments = workspace_.attachments();
    // With nothing to paste into the attachment list, both MenuItem20 and MenuItem26 are hidden;
    // with something to paste, both are shown.
    for (const char* name : {"MenuItem20", "MenuItem26"})
        action(name)->setVisible(attachments.canPaste());
    // All attachment operations, including the move submenu via MenuItem21, are enabled or
    // disabled together by one flag.
    for (const char* name : {"MenuItem10", "MenuItem21", "MenuItem22", "MenuItem23", "MenuItem24", "MenuItem25",
                             "MenuItem12", "MenuItem13", "MenuItem14", "MenuItem16", "MenuItem15", "MenuItem18"})
        action(name)->setEnabled(attachments.operationsEnabled());

    // Reports need an element; those of a branch need one with children.
    const TreeNode* selected = session_.catalog().tree().selected();
    // With no selection, all five report entries are disabled. With a selected node that has no
    // children, MenuItem47, MenuItem44 and MenuItem167 are enabled, but MenuItem50 and MenuItem87
    // are not.
    for (const char* name : {"MenuItem47", "MenuItem44", "MenuItem167"})
        action(name)->setEnabled(selected != nullptr);
    // The null check comes first, so hasChildren is never called without a selection.
    for (const char* name : {"MenuItem50", "MenuItem87"})
        action(name)->setEnabled(selected && selected->hasChildren());
}

} // namespace corvane
