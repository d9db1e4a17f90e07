// MessagePanel: the information (Panel20) and warning (Panel21) panels of the
// operations window — a heading, the message and "Ok".
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace corvane {

class MessagePanel : public QWidget
{
    Q_OBJECT
public:
    MessagePanel(const QString& objectName, const QString& heading, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString heading() const;
    QString text() const;

signals:
    void accepted();

private:
    QLabel* heading_;
    QLabel* text_;
    QPushButton* ok_;
};

} // namespace corvane
