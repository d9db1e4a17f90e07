// AttachmentWindow (TForm2, "Просмотр вложений"): shows one attachment at a
// time. The toolbar Panel1 moves through the list and acts on the shown
// attachment, the name line (Label1, Memo1) below it renames it, and
// ScrollBox1 holds one panel per kind: Group1 and Im for files and images,
// Group2 for notes and external links, Panel3 for links, Panel9 for kinds
// this version does not know. Everything it shows comes from the core's
// AttachmentWindowState; every button is a command of the core.
#pragma once

#include "text_tools.h"
#include "tree_icons.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QToolButton;
class QVBoxLayout;

namespace corvane {

class AttachmentWindowState;
class FileAttachmentPanel;
class LinkAttachmentPanel;
class NoteAttachmentPanel;
class OperationsWindow;
class PassPanel;
class PlannedWorkPanel;
class ProcessPanel;
class Session;
class WindowOpacity;
class Workspace;

class AttachmentWindow : public QWidget
{
    Q_OBJECT
public:
    // The window over the workspace's attachments.
    AttachmentWindow(Workspace& workspace, WindowOpacity& opacity, QWidget* mainWindow);
    // The frame alone: toolbar area, panel area and transparency bar.
    AttachmentWindow(Session& session, WindowOpacity& opacity, QWidget* mainWindow);

    Session& session() const { return session_; }
    // The toolbar Panel1: the attachment buttons go before the track bar.
    QWidget* toolbar() const { return toolbar_; }
    QHBoxLayout* toolbarLayout() const { return toolbarLayout_; }
    // Where the kinds' panels go, one shown at a time.
    QWidget* panelArea() const { return panelArea_; }
    QVBoxLayout* panelLayout() const { return panelLayout_; }
    // The transparency track bar (TrackBar1 of this window).
    QSlider* opacityBar() const { return opacityBar_; }

    // A kind's panel, shown while the state names one of names
    // (AttachmentWindowState::panelName).
    void addPanel(QWidget* panel, const QStringList& names);
    // "Сохранить" writes into a folder through the operations window's panel.
    void setOperationsWindow(OperationsWindow* operations);
    // The insertion tool buttons of Group2 open the tools for Memo3.
    void setTextTools(TextTools* tools);
    // Memo3 of Group2 (nullptr for the frame alone).
    QPlainTextEdit* noteText() const;

    // Shows the window without blocking and raises it; a window that was
    // hidden is centred on the main window first.
    void present();
    // The process text Memo6 while the process panel is in sight, else nullptr.
    QPlainTextEdit* visibleProcessText() const;

    // Hiding the program to the tray: a window holding unsaved edits is only
    // put away, with what was typed, and comes back with the main window;
    // any other is closed as before. True when it was put away.
    bool putAwayForTray();
    void bringBackFromTray();

signals:
    // "Поиск имени" of the process panel.
    void nameSearchRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Escape is the shown panel's "Отмена".
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildFrame(WindowOpacity& opacity);
    void buildToolbar();
    void buildNameLine();
    void buildPanels();
    void buildOverwriteMenu();
    void connectState();
    QToolButton* makeButton(const char* name, const QString& caption, const QString& hint, TreeIcons::Glyph glyph);
    void refresh();
    void showName(const QString& name);
    void nameLineEdited();
    void confirm();
    void saveToFolder();
    // Runs a command; a failure reaches the error box.
    void run(const std::function<void()>& command);

    Session& session_;
    Workspace* workspace_ = nullptr;
    AttachmentWindowState* state_ = nullptr;
    OperationsWindow* operations_ = nullptr;
    QPointer<TextTools> textTools_;
    QWidget* mainWindow_;
    bool putAway_ = false;
    QWidget* toolbar_ = nullptr;
    QHBoxLayout* toolbarLayout_ = nullptr;
    QWidget* panelArea_ = nullptr;
    QVBoxLayout* panelLayout_ = nullptr;
    QSlider* opacityBar_ = nullptr;
    QVBoxLayout* column_ = nullptr;

    QLabel* number_ = nullptr;       // Label1
    QPlainTextEdit* name_ = nullptr; // Memo1
    QLabel* status_ = nullptr;       // the window's status bar
    QHash<QString, QToolButton*> buttons_;
    QWidget* upDown_ = nullptr;      // UpDown1
    QMenu* overwriteMenu_ = nullptr; // PopupMenu2 of this window
    FileAttachmentPanel* filePanel_ = nullptr;
    NoteAttachmentPanel* notePanel_ = nullptr;
    LinkAttachmentPanel* linkPanel_ = nullptr;
    PlannedWorkPanel* workPanel_ = nullptr;
    PassPanel* passPanel_ = nullptr;
    ProcessPanel* processPanel_ = nullptr;
    QList<QPair<QWidget*, QStringList>> panels_;
    bool fillingName_ = false;
};

} // namespace corvane
