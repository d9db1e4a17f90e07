// CodePromptPanel (Panel16): asks for the code of a catalog file that did not
// open with the current code. The field starts empty every time.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace corvane {

class CodePromptPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CodePromptPanel(QWidget* parent = nullptr);

    // Empties the field and gives it the focus. The file is named, and a
    // message (red) says why the code is asked for again.
    void prepare(const QString& file, const QString& message);

signals:
    // Enter in the field or "Ok"; the code is handed on, not kept.
    void codeEntered(const QString& code);
    void cancelled();

private:
    void accept();

    QLineEdit* code_;
    QLabel* file_;
    QLabel* message_;
};

} // namespace corvane
