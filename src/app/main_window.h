// MainWindow (TForm1): the catalog tree, the card area, the toolbars and
// menus, the status bar and the tray icon. It shows the workspace's state and
// forwards the user's commands to it (tree editing, undo, checkpoints, the
// file commands); the commands of the shell itself (tray, transparency, help,
// about) live here.
#pragma once

#include "tree_icons.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QSlider;
class QSystemTrayIcon;
class QToolButton;
class QTimer;
class QTreeView;

namespace corvane {

class AttachmentWindow;
class CardArea;
class CatalogTreeModel;
class TextTools;
class EventsCalendarPanel;
class WorksViewPanel;
class OperationsWindow;
class Session;
class TreeNode;
class WindowOpacity;
class Workspace;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(Workspace& workspace, WindowOpacity& opacity, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The arguments after the program name; the first one names a catalog
    // file to open at the first activation.
    void setCommandLine(const QStringList& arguments) { commandLine_ = arguments; }
    // Builds the start-up catalog and opens the command-line file. Runs once;
    // the window calls it when it is first shown, tests call it directly.
    void firstActivation(const QStringList& arguments);
    bool isActivated() const { return activated_; }

    // The size and place of the windows and the splitter positions of the
    // last run; restoreLayout comes before the window is first shown, and
    // the window saves them itself when it closes for good.
    void restoreLayout();
    void saveLayout() const;

    AttachmentWindow* attachmentWindow() const { return attachments_; }
    OperationsWindow* operationsWindow() const { return operations_; }
    CatalogTreeModel* treeModel() const { return model_; }
    CardArea* cardArea() const { return cardArea_; }
    TextTools* textTools() const { return textTools_; }

    // Runs a command; a failure it throws reaches the error box and the
    // command simply stops.
    void runCommand(const std::function<void()>& command);

public slots:
    // Closes the other windows and hides this one behind the tray icon.
    void hideToTray();
    // Shows the window again in its normal state.
    void restoreFromTray();

signals:
    // The window was closed for good: the program ends.
    void closed();
    // The start-up is over: the start-up catalog is built and the file of
    // the command line opened (or refused).
    void started();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class TextCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };

    // main_window.cpp: layout and the core's state
    void buildLayout();
    QWidget* buildMainToolbar();
    QWidget* buildTreePanel();
    QWidget* buildCardArea();
    void buildStatusBar();
    void connectSession();
    void followSelection(TreeNode* node);
    void followExpansion(TreeNode* node, bool expanded);
    void restoreExpansion();
    void nodeChosen(TreeNode* node);

    // main_window_menus.cpp: menus, their items and which are enabled
    void buildMenus();
    QMenu* addMenu(const char* name, const QString& title = {});
    QAction* addItem(QMenu* menu, const char* name, const QString& caption, bool available = false);
    void bindMenuButtons();
    void updateActionState();

    // main_window_commands.cpp: tree editing, undo, checkpoints, files
    void connectCommands();
    // Timer1 rings the event alarms once a second; the events calendar.
    void connectEvents();
    // The report menu (PopupMenu9) and the block diagram's panel.
    void connectReports();
    void bindCommand(const char* action, const std::function<void()>& command);
    void bindButton(const char* button, const std::function<void()>& command);
    void startTemplateCatalog();
    void openCatalog();
    QAction* action(const char* name) const;
    // Below the create button, or where the create menu was last shown.
    QPoint createMenuPlace() const;

    // main_window_shell.cpp: the shell's own commands
    void buildTray();
    void buildEditActions();
    void editFocusedText(TextCommand command);
    void setTransparency(int position);
    void openHelpPage();

    QToolButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                            TreeIcons::Glyph glyph);
    QToolButton* button(const char* name) const;
    QMenu* menu(const char* name) const;

    Workspace& workspace_;
    Session& session_;
    WindowOpacity& opacity_;
    AttachmentWindow* attachments_ = nullptr;
    OperationsWindow* operations_ = nullptr;
    CatalogTreeModel* model_ = nullptr;

    QTreeView* tree_ = nullptr;
    QLabel* outlineNumber_ = nullptr; // Label3
    CardArea* cardArea_ = nullptr;
    TextTools* textTools_ = nullptr;
    EventsCalendarPanel* eventsCalendar_ = nullptr;
    WorksViewPanel* worksView_ = nullptr;
    QTimer* alarmTimer_ = nullptr; // Timer1
    QLabel* modifiedPanel_ = nullptr;
    QLabel* elementPanel_ = nullptr;
    // Notices that must not hide the two panels: where inserted text went,
    // an alarm that waits for the attachment window.
    QLabel* notice_ = nullptr;
    QTimer* noticeTimer_ = nullptr;
    void showNotice(const QString& text, bool lasting = false);
    QSlider* transparency_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;

    QHash<QString, QToolButton*> buttons_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QAction*> actions_; // the menu items by name
    // Commands whose components are not part of the program yet.
    QList<QAction*> pendingActions_;

    QStringList commandLine_;
    QPoint createMenuAt_;
    bool activated_ = false;
    // True while the close question is open: a second close waits for it.
    bool askingToClose_ = false;
    // Above zero while the core changes the tree: the view then moves its
    // current index by itself, which is no choice of the user's.
    int treeChanging_ = 0;
    bool followingCore_ = false;
};

} // namespace corvane
