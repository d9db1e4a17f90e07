// The menus of the main window, the buttons that open them, and the one
// place that decides which commands are available.
#include "main_window.h"

#include "operations_window.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace corvane {

QMenu* MainWindow::addMenu(const char* name, const QString& title)
{
    auto* menu = new QMenu(title, this);
    menu->setObjectName(QString::fromLatin1(name));
    menus_.insert(menu->objectName(), menu);
    return menu;
}

QMenu* MainWindow::menu(const char* name) const
{
    return menus_.value(QString::fromLatin1(name));
}

QAction* MainWindow::addItem(QMenu* menu, const char* name, const QString& caption, bool available)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!available)
        pendingActions_ << action;
    return action;
}

void MainWindow::buildMenus()
{
    // Templates of new catalogs.
    QMenu* templates = addMenu("PopupMenu16", QStringLiteral("Новый каталог по шаблону "));
    templates->menuAction()->setObjectName(QStringLiteral("actionNewFromTemplate"));
    pendingActions_ << templates->menuAction();
    static const char* const templateNames[] = {
        "База личных контактов",
        "Регистрация участников мероприятия",
        "Структура организации ",
        "Контроль договоров",
        "Контроль клиентов",
        "Контроль проектов",
        "Виртуальная пропускная система",
        "Виртуальная визитная карточка",
        "Распределение клиентов по группам",
        "Распределение клиентов по местам",
        "Контроль записи на прием",
        "Библиотечный каталог",
        "Досье (индивидуальные карты)",
        "Медицинские карты",
        "Пользователи корпоративной сети",
        "Генеалогическое дерево семьи",
    };
    static const int templateNumbers[] = {1, 2, 3, 4, 15, 5, 6, 16, 7, 8, 9, 10, 11, 12, 13, 14};
    for (int i = 0; i < 16; ++i) {
        const QByteArray name = "actionTemplate" + QByteArray::number(templateNumbers[i]);
        addItem(templates, name.constData(), QString::fromUtf8(templateNames[i]));
    }
    addItem(templates, "actionCancelTemplate", QStringLiteral("Отмена создания каталога по шаблону"), true);

    QMenu* create = addMenu("PopupMenu13");
    addItem(create, "actionNewCatalog", QStringLiteral("Новый каталог "));
    create->addMenu(templates);
    QMenu* newGroup = create->addMenu(QStringLiteral("Новая группа"));
    newGroup->setObjectName(QStringLiteral("menuNewGroup"));
    addItem(newGroup, "actionGroupSameLevel", QStringLiteral("На текущем уровне"));
    addItem(newGroup, "actionGroupLevelBelow", QStringLiteral("На уровне ниже"));
    addItem(newGroup, "actionGroupLevelAbove", QStringLiteral("На уровне выше"));
    QMenu* newClient = create->addMenu(QStringLiteral("Новый клиент"));
    newClient->setObjectName(QStringLiteral("menuNewClient"));
    addItem(newClient, "actionClientSameLevel", QStringLiteral("Новый клиент на текущем уровне"));
    addItem(newClient, "actionClientLevelBelow", QStringLiteral("Новый клиент на уровне ниже"));

    QMenu* open = addMenu("PopupMenu17");
    addItem(open, "actionOpenCatalog", QStringLiteral("Открытие нового каталога "));
    addItem(open, "actionAttachCatalog", QStringLiteral("Присоединение нового каталога к открытому"));

    QMenu* save = addMenu("PopupMenu7");
    addItem(save, "actionSaveAll", QStringLiteral("Сохранить все"));
    addItem(save, "actionSaveAllAs", QStringLiteral("Сохранить все как..."));
    addItem(save, "actionSaveElement", QStringLiteral("Сохранить только текущий элемент "));
    addItem(save, "actionSaveBranch", QStringLiteral("Сохранить содержимое ветки (текущий элемент и все подчиненные)"));

    QMenu* structure = addMenu("PopupMenu3", QStringLiteral("Операции с каталогом"));
    structure->menuAction()->setObjectName(QStringLiteral("actionCatalogOperations"));
    QMenu* move = structure->addMenu(QStringLiteral("Переместить"));
    move->setObjectName(QStringLiteral("menuMove"));
    addItem(move, "actionMoveFirst", QStringLiteral("В начало"));
    addItem(move, "actionMoveUp", QStringLiteral("Вверх"));
    addItem(move, "actionMoveDown", QStringLiteral("Вниз"));
    addItem(move, "actionMoveLast", QStringLiteral("В конец"));
    addItem(move, "actionMoveLevelUp", QStringLiteral("На уровень выше"));
    addItem(move, "actionMoveLevelDown", QStringLiteral("На уровень ниже"));
    addItem(structure, "actionCutElement", QStringLiteral("Вырезать"));
    addItem(structure, "actionCopyElement", QStringLiteral("Копировать"));
    addItem(structure, "actionPasteElement", QStringLiteral("Вставить"));
    addItem(structure, "actionDuplicateElement", QStringLiteral("Дублировать"));
    addItem(structure, "actionDeleteElement", QStringLiteral("Удалить"));

    QMenu* functions = addMenu("PopupMenu11");
    addItem(functions, "MenuItem86", QStringLiteral("Контроль по электронным пропускам"));
    addItem(functions, "MenuItem109", QStringLiteral("Календарь событий"));
    addItem(functions, "MenuItem110", QStringLiteral("Контроль работ"));
    addItem(functions, "MenuItem155", QStringLiteral("Поиск по ассоциативным признакам"));
    QAction* encryption = addItem(functions, "actionEncryption", QStringLiteral("Шифрование данных"), true);
    connect(encryption, &QAction::triggered, this, [this] { operations_->showAccessCodeDialog(); });
    QMenu* exchange = functions->addMenu(QStringLiteral("Обмен данными"));
    exchange->setObjectName(QStringLiteral("menuExchange"));
    addItem(exchange, "MenuItem152", QStringLiteral("Импорт данных (загрузка)"));
    addItem(exchange, "MenuItem153", QStringLiteral("Экспорт данных (выгрузка)"));
    functions->addMenu(structure);
    QMenu* checkpoints = functions->addMenu(QStringLiteral("Контрольные точки "));
    checkpoints->setObjectName(QStringLiteral("menuCheckpoints"));
    addItem(checkpoints, "actionCreateCheckpoint", QStringLiteral("Создать контрольную точку"));
    addItem(checkpoints, "actionRestoreCheckpoint", QStringLiteral("Восстановить из контрольной точки"));

    QMenu* help = addMenu("PopupMenu14", QStringLiteral("Справка"));
    help->menuAction()->setObjectName(QStringLiteral("actionHelpMenu"));
    QAction* manual = addItem(help, "actionManual", QStringLiteral("Инструкция пользователя"), true);
    QAction* site = addItem(help, "actionSite", QStringLiteral("Сайт программы"), true);
    QAction* about = addItem(help, "actionAbout", QStringLiteral("О программе"), true);
    connect(manual, &QAction::triggered, this, &MainWindow::openHelpPage);
    // The program has no web site of its own; its manual stands in for it.
    connect(site, &QAction::triggered, this, &MainWindow::openHelpPage);
    connect(about, &QAction::triggered, this, [this] { operations_->showAbout(); });

    QMenu* trayMenu = addMenu("PopupMenu19");
    QAction* restore = addItem(trayMenu, "actionRestore", QStringLiteral("Развернуть окно Corvane"), true);
    trayMenu->addMenu(help);
    QAction* quit = addItem(trayMenu, "actionCloseProgram", QStringLiteral("Закрыть Corvane"), true);
    connect(restore, &QAction::triggered, this, &MainWindow::restoreFromTray);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* attach = addMenu("PopupMenu1");
    addItem(attach, "MenuItem8", QStringLiteral("Присоединить примечание (вложение в виде простого текста)"));
    addItem(attach, "MenuItem2", QStringLiteral("Присоединить изображение (рисунок или фотографию)"));
    addItem(attach, "MenuItem1", QStringLiteral("Присоединить файл (вложение произвольной структуры)"));
    addItem(attach, "MenuItem101", QStringLiteral("Электронный пропуск"));
    addItem(attach, "MenuItem51", QStringLiteral("Включение в группу"));
    addItem(attach, "MenuItem4", QStringLiteral("Связь с другим элементом (внутренняя ссылка)"));
    addItem(attach, "MenuItem5", QStringLiteral("Связь с внешними файлом или адресом (внешняя ссылка)"));
    addItem(attach, "MenuItem7", QStringLiteral("Событие (на определенный момент времени)"));
    addItem(attach, "MenuItem96", QStringLiteral("Параметр (контроль значения некоторой величины)"));
    addItem(attach, "MenuItem104", QStringLiteral("Планируемая работа "));
    addItem(attach, "MenuItem154", QStringLiteral("Ассоциативный признак "));
    attach->addSeparator()->setObjectName(QStringLiteral("MenuItem20"));
    addItem(attach, "MenuItem26", QStringLiteral("Вырезанное или скопированное вложение"));

    QMenu* attachmentOperations = addMenu("PopupMenu2");
    addItem(attachmentOperations, "MenuItem10", QStringLiteral("Открыть"));
    QMenu* attachmentMove = attachmentOperations->addMenu(QStringLiteral("Переместить"));
    attachmentMove->menuAction()->setObjectName(QStringLiteral("MenuItem21"));
    addItem(attachmentMove, "MenuItem22", QStringLiteral("в начало"));
    addItem(attachmentMove, "MenuItem23", QStringLiteral("вверх"));
    addItem(attachmentMove, "MenuItem24", QStringLiteral("вниз"));
    addItem(attachmentMove, "MenuItem25", QStringLiteral("в конец"));
    addItem(attachmentOperations, "MenuItem12", QStringLiteral("Вырезать"));
    addItem(attachmentOperations, "MenuItem13", QStringLiteral("Копировать"));
    addItem(attachmentOperations, "MenuItem14", QStringLiteral("Вставить"));
    addItem(attachmentOperations, "MenuItem16", QStringLiteral("Дублировать"));
    addItem(attachmentOperations, "MenuItem15", QStringLiteral("Удалить"));
    addItem(attachmentOperations, "MenuItem19", QStringLiteral("Сохранить все"));
    addItem(attachmentOperations, "MenuItem18", QStringLiteral("Сохранить"));

    QMenu* reports = addMenu("PopupMenu9");
    addItem(reports, "MenuItem47", QStringLiteral("Текущий элемент"));
    addItem(reports, "MenuItem50", QStringLiteral("Текущий элемент и все подчиненные"));
    addItem(reports, "MenuItem44", QStringLiteral("Текущий элемент с вложениями"));
    addItem(reports, "MenuItem87", QStringLiteral("Текущий элемент и все подчиненные с вложениями"));
    addItem(reports, "MenuItem167", QStringLiteral("Иерархическая блок-схема (дерево)"));

    // Standard editing in the name line (and the card's text later on).
    QMenu* textEditing = addMenu("PopupMenu5");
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
        const TextCommand command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] { editFocusedText(command); });
    }

    // Text tools: defined with the window, offered from no control yet.
    QMenu* textTools = addMenu("PopupMenu10");
    addItem(textTools, "MenuItem88", QStringLiteral("Дата/Время"));
    addItem(textTools, "MenuItem89", QStringLiteral("Результат калькулятора"));
    addItem(textTools, "MenuItem90", QStringLiteral("Сумма прописью"));
    addItem(textTools, "MenuItem91", QStringLiteral("Генератор пароля"));
    addItem(textTools, "MenuItem92", QStringLiteral("Cтандартная подпись"));
    addItem(textTools, "MenuItem94", QStringLiteral("Оглавление"));
    addItem(textTools, "MenuItem95", QStringLiteral("Объединенный текст"));
    addItem(textTools, "MenuItem98", QStringLiteral("Адрес для макрогенератора"));
}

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
        connect(b, &QToolButton::clicked, this, [b, m] { m->popup(b->mapToGlobal(QPoint(0, b->height()))); });
    }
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
    for (const auto& pair : editing)
        button(pair.button)->setDefaultAction(findChild<QAction*>(QString::fromLatin1(pair.action)));
}

void MainWindow::updateActionState()
{
    for (QAction* action : std::as_const(pendingActions_))
        action->setEnabled(false);
    // Open, search and the tree's editing commands arrive with their own
    // components.
    for (const char* name : {"SpeedButton31", "SpeedButton3", "SpeedButton2", "SpeedButton15", "SpeedButton19",
                             "SpeedButton8", "SpeedButton10", "SpeedButton45"})
        button(name)->setEnabled(false);
    // No visit history and no undo snapshot are kept yet.
    button("SpeedButton49")->setEnabled(false);
    button("SpeedButton50")->setEnabled(false);
    button("SpeedButton9")->setEnabled(false);
    // The attachment clipboard is empty: its paste entry stays out of sight.
    for (const char* name : {"MenuItem20", "MenuItem26"})
        menu("PopupMenu1")->findChild<QAction*>(QString::fromLatin1(name))->setVisible(false);
}

} // namespace corvane
