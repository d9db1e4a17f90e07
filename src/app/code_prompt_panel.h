// CodePromptPanel (Panel16): asks for the code of a catalog file that did not
// open with the current code. The field starts empty every time.
#pragma once

#include <QWidget>

class QLineEdit;

namespace corvane {

class CodePromptPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CodePromptPanel(QWidget* parent = nullptr);

    // Empties the field and gives it the focus.
    void prepare();

signals:
    // Enter in the field or "Ok"; the code is handed on, not kept.
    void codeEntered(const QString& code);
    void cancelled();

private:
    void accept();

    QLineEdit* code_;
};

} // namespace corvane
