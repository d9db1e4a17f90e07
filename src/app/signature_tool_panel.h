// SignatureToolPanel (Panel5): the standard signature, stamp or phrase, shown
// for editing; "Ok" inserts it and keeps it for the next opening.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace corvane {

class SignatureToolPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SignatureToolPanel(QWidget* parent = nullptr);

    void prepare(const QString& signature);
    QString text() const;

signals:
    void accepted();
    void cancelled();

private:
    QPlainTextEdit* memo_;
};

} // namespace corvane
