// PasswordToolPanel (Panel4): a random password of a chosen length and kind.
// "Ok" makes one first when none has been made.
#pragma once

#include "text/password_generator.h"

#include <QWidget>

class QButtonGroup;
class QPlainTextEdit;
class QSpinBox;

namespace corvane {

class PasswordToolPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PasswordToolPanel(QWidget* parent = nullptr);

    // Empties the password: every opening makes a new one.
    void prepare();
    // The password shown, made first when there is none.
    QString text();
    void generate();

signals:
    void accepted();
    void cancelled();

private:
    PasswordGenerator generator_;
    QSpinBox* length_;
    QButtonGroup* kind_;
    QPlainTextEdit* password_;
};

} // namespace corvane
