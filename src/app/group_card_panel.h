// GroupCardPanel (Panel4): the group card — its fields, the member count
// LabeledEdit86 and the group's additional information Memo3. It only holds
// the widgets; the card area fills them and forwards what the user types.
#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace corvane {

class LabeledEdit;

class GroupCardPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GroupCardPanel(QWidget* parent = nullptr);

    // The card fields 73 to 85 (the member count is not one of them).
    const QList<LabeledEdit*>& fields() const { return fields_; }
    QLineEdit* memberCount() const { return memberCount_; }
    QPlainTextEdit* memo() const { return memo_; }

private:
    QList<LabeledEdit*> fields_;
    QLineEdit* memberCount_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
};

} // namespace corvane
