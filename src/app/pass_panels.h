// The electronic pass panels. PassPanel (Panel6 of the attachment window):
// the pass card — the editable registration code LabeledEdit7 (digits only,
// red while rejected), the read-only code and dates, identification,
// identity document, journal, blocking with the blocked picture Image13,
// the photo Image12, "Фото", "Перейти" for a pass opened from the control
// view, "Ok" and "Отмена". PassViewPanel (Panel11 of the operations window,
// "Поиск электронных пропусков"): search by code, by text with
// "Следующий", the lottery, "Не найден!". Both show ElectronicPass's state
// and forward every action to it; Escape cancels either.
#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvane {

class AttachmentWindowState;
class ElectronicPass;
class OperationsWindow;
class Workspace;

class PassPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PassPanel(Workspace& workspace, QWidget* parent = nullptr);
    // "Перейти" closes the operations window after the jump.
    void setOperationsWindow(OperationsWindow* operations) { operations_ = operations; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void run(const std::function<void()>& command);

    Workspace& workspace_;
    ElectronicPass& passes_;
    AttachmentWindowState& window_;
    OperationsWindow* operations_ = nullptr;
    QLineEdit* codeEdit_;   // LabeledEdit7
    QLineEdit* code_;       // LabeledEdit1
    QLineEdit* registered_; // LabeledEdit2
    QLineEdit* changed_;    // LabeledEdit3
    QLineEdit* identification_;
    QPlainTextEdit* document_;
    QPlainTextEdit* journal_;
    QCheckBox* blocked_;
    QLabel* blockedPicture_;
    QLabel* photo_;
    QPushButton* goTo_;
    QPushButton* cancel_;
    bool filling_ = false;
};

class PassViewPanel : public QWidget
{
    Q_OBJECT
public:
    PassViewPanel(Workspace& workspace, OperationsWindow* operations, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOpened();
    void refresh();
    void focusCode();
    void run(const std::function<void()>& command);

    Workspace& workspace_;
    ElectronicPass& passes_;
    OperationsWindow* operations_;
    QLineEdit* code_;      // LabeledEdit3
    QPlainTextEdit* text_; // Memo5
    QPushButton* next_;    // SpeedButton55
    QLabel* notFound_;     // StaticText3
    QPushButton* cancel_;
};

} // namespace corvane
