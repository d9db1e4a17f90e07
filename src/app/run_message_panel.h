// RunMessagePanel (Panel9 of the operations window): how a macro run ended —
// the text in navy with the normal picture (Image4), or in maroon with the
// error picture (Image5), and "Ok" (SpeedButton45).
#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

namespace corvane {

class RunMessagePanel : public QWidget
{
    Q_OBJECT
public:
    static const QString kCaption; // "Сообщение процесса макрогенерации"
    static const QColor kErrorColor;
    static const QColor kNormalColor;

    explicit RunMessagePanel(QWidget* parent = nullptr);

    void setMessage(const QString& text, bool isError);
    QString text() const;
    bool isError() const { return error_; }

signals:
    void accepted();

private:
    QLabel* text_;
    QLabel* normal_;
    QLabel* failed_;
    bool error_ = false;
};

// A question with two answers: the action offered and "Отмена", which is the
// default, so Enter or Escape never starts what the question is about.
class ConfirmPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ConfirmPanel(QWidget* parent = nullptr);

    void setQuestion(const QString& text, const QString& acceptText);
    QString text() const;

signals:
    void answered(bool accepted);

private:
    QLabel* text_;
    QPushButton* accept_;
    QPushButton* cancel_;
};

} // namespace corvane
