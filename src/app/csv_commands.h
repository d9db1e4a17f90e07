// CsvCommands: "Импорт данных (загрузка)" (MenuItem152) and "Экспорт данных
// (выгрузка)" (MenuItem153) of the main window's "Обмен данными" menu. The
// export asks for the file, then for confirmation in PopupMenu8 at the mouse
// pointer: the chosen file as its disabled first entry (MenuItem103),
// "Разрешить запись" (MenuItem106) and "Отмена" (MenuItem113).
#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace corvane {

class MainWindow;
class OperationsWindow;
class Workspace;

class CsvCommands : public QObject
{
    Q_OBJECT
public:
    CsvCommands(MainWindow& window, Workspace& workspace, OperationsWindow& operations, QAction* importAction,
                QAction* exportAction);

    QMenu* confirmationMenu() const { return confirmation_; }

private:
    void startExport();

    MainWindow& window_;
    Workspace& workspace_;
    QMenu* confirmation_; // PopupMenu8
    QAction* target_;     // MenuItem103
};

} // namespace corvane
