// BlockDiagramPanel (Panel26 of the operations window): the parameters of
// the block diagram — its name (LabeledEdit15) and what it includes
// (RadioGroup11) — with "Ok" (SpeedButton89) and "Отмена" (SpeedButton90).
// It draws the element it was opened for, even when the user has selected
// another one meanwhile.
#pragma once

#include <QWidget>

class QButtonGroup;
class QLineEdit;

namespace corvane {

class OperationsWindow;
class Session;

class BlockDiagramPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BlockDiagramPanel(Session& session, QWidget* parent = nullptr);

    // Shows the panel in operations for the selected element.
    void open(OperationsWindow& operations);

signals:
    void finished();

private:
    void accept();

    Session& session_;
    QLineEdit* name_;       // LabeledEdit15
    QButtonGroup* include_; // RadioGroup11
    quint64 node_ = 0;      // the serial of the node opened for
};

} // namespace corvane
