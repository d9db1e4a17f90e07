// ClientCardPanel (Panel5): the client card — the header fields above the
// tabbed book Notebook1 with its six pages, and the client's additional
// information Memo4 on the page "Контакт". It only holds the widgets; the
// card area fills them and forwards what the user types.
#pragma once

#include <QList>
#include <QWidget>

class QPlainTextEdit;
class QTabWidget;

namespace corvane {

class LabeledEdit;

class ClientCardPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ClientCardPanel(QWidget* parent = nullptr);

    const QList<LabeledEdit*>& fields() const { return fields_; }
    QPlainTextEdit* memo() const { return memo_; }
    QTabWidget* notebook() const { return notebook_; }

private:
    QList<LabeledEdit*> fields_;
    QPlainTextEdit* memo_ = nullptr;
    QTabWidget* notebook_ = nullptr;
};

} // namespace corvane
