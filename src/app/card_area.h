// CardArea: the right-hand content of the main window below the outline
// number — the parent path (Label4), the name line (Memo1), the client card
// (Panel5) or the group card (Panel4), and beneath them the card text buffer
// (Memo2). It shows the card editor's state and forwards every edit to the
// core; the rules of the card live there.
#pragma once

#include "cards/card_editor.h"

#include <QWidget>
#include <array>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;

namespace corvane {

class ClientCardPanel;
class GroupCardPanel;
class Session;
class TreeEditor;
class Workspace;

class CardArea : public QWidget
{
    Q_OBJECT
public:
    // textMenu is PopupMenu5, the shared context menu of the name line, the
    // 85 fields, Memo2, Memo3 and Memo4 (may be nullptr in tests).
    CardArea(Workspace& workspace, QMenu* textMenu, QWidget* parent = nullptr);
    QPlainTextEdit* nameLine() const; // Memo1
    // Selects the whole name line and focuses it (after a new element is created).
    void selectWholeName();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void connectCore();
    void connectFields();
    void useTextMenu(QWidget* widget, QWidget* surface);

    // The name line holds a name with "\n" where the record has CR LF.
    QString nameLineText() const;
    void showName(int record);
    void nameLineEdited();
    void sizeNameLine();
    void leaveNameLine();
    void nameFromCard(bool client);

    void fieldEdited(int k, QLineEdit* edit, const QString& text);
    void showCard();
    void showFilledFields(const QList<int>& fields);
    void showBuffer();
    void showMemberCount();
    // Field 77 takes digits only: true when the key is to be discarded.
    static bool isRejectedLimitKey(const QKeyEvent& key);

    Session& session_;
    TreeEditor& editor_;
    CardEditor& card_;
    QMenu* textMenu_;

    QLabel* parentPath_ = nullptr;       // Label4
    QPlainTextEdit* nameLine_ = nullptr; // Memo1
    ClientCardPanel* clientCard_ = nullptr;
    GroupCardPanel* groupCard_ = nullptr;
    QPlainTextEdit* buffer_ = nullptr;                             // Memo2
    std::array<QLineEdit*, CardEditor::kFieldCount + 1> fields_{}; // by card line number, 0 unused
};

} // namespace corvane
