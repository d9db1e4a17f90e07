// TextTools: the text insertion tools on the desktop. It takes the main
// window's text tools menu and the operations window, shows each tool's
// panel, and maps the core's insertion targets to the widgets that receive
// the text. Windows register their receiving widgets here: setTarget for a
// control a button fills, followFocus for a control whose focus chooses it.
#pragma once

#include "text/insertion_target.h"
#include "text/outline_text.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

namespace corvane {

class CalculatorToolPanel;
class DateTimeToolPanel;
class OperationsWindow;
class PasswordToolPanel;
class SignatureToolPanel;
class SumInWordsToolPanel;
class TextInserter;
class Workspace;

class TextTools : public QObject
{
    Q_OBJECT
public:
    enum class Tool { DateTime, SumInWords, Password, Signature, Calculator };

    // menu is PopupMenu10, whose tool items (MenuItem88 to MenuItem92) are
    // enabled and bound here; it may be nullptr.
    TextTools(Workspace& workspace, QMenu* menu, OperationsWindow* operations, QObject* parent = nullptr);

    // widget receives the text sent to target (nullptr forgets it).
    void setTarget(InsertionTarget target, QWidget* widget);
    // Entering widget makes it the receiver of target and target the
    // current one (the name line, the card's fields).
    void followFocus(QWidget* widget, InsertionTarget target);
    // Every text field of the card area: its name line (Memo1) for the name,
    // every other focusable line or memo as a card field.
    void followCardArea(QWidget* cardArea);

    QWidget* targetWidget(InsertionTarget target) const { return widgets_.value(target); }

    // The buttons of the attachment and operations windows name their
    // target; openTool(tool) alone keeps the current one.
    void openTool(Tool tool);
    void openTool(Tool tool, InsertionTarget target);
    // A menu entry: the text goes to the field that has, or last had, the
    // focus in the window the user is working in; with none it goes to the
    // clipboard only.
    void openToolFromMenu(Tool tool);
    // The name search's "Ok": the address goes to the clipboard and into the
    // process text when intoProcess, else where a menu tool's text would go
    // (never into a hidden control), and the operations window closes.
    void insertAddress(const QString& address, bool intoProcess);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindMenu(QMenu* menu);
    void enableMenuItems();
    // "Оглавление" and "Объединенный текст": the selected branch as text,
    // inserted like a tool's result.
    void insertOutline(OutlineText::Mode mode);
    void insert(const QString& text, bool closeWindow = true);
    void paste(InsertionTarget target, const QString& text, InsertionMode mode);
    QString targetText(InsertionTarget target) const;
    // The field last entered in the window the user works in, made the
    // receiver of its target; None when there is none that can take text.
    InsertionTarget focusTarget();
    // A receiver that is gone, in a closed window, or (for a field chosen by
    // the focus) hidden in its window cannot take text any more.
    bool canReceive(InsertionTarget target) const;

    struct Entered
    {
        QPointer<QWidget> widget;
        InsertionTarget target;
    };
    // The followed field last entered, per top-level window.
    QHash<QWidget*, Entered> entered_;
    QPointer<QWidget> lastEnteredWindow_;
    Workspace& workspace_;
    TextInserter& inserter_;
    OperationsWindow* operations_;
    QList<QAction*> menuItems_;
    QList<QAction*> outlineItems_; // MenuItem94, MenuItem95
    QHash<InsertionTarget, QPointer<QWidget>> widgets_;
    QHash<QObject*, InsertionTarget> followed_;

    DateTimeToolPanel* dateTime_;
    SumInWordsToolPanel* sumInWords_;
    PasswordToolPanel* password_;
    SignatureToolPanel* signature_;
    CalculatorToolPanel* calculator_;
};

} // namespace corvane
