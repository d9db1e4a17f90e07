// ParameterSettingsPanel (Panel8 of the operations window, "Настройка
// контроля параметра"): the lower and upper limit of the open parameter,
// "Очистка журнала", "Ok" and "Отмена". The external input group
// (RadioGroup4 with the folder field) is kept hidden: a stored folder is
// shown to nobody, kept and written back. Escape cancels.
#pragma once

#include <QWidget>

class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace corvane {

class OperationsWindow;
class ParameterAttachment;

class ParameterSettingsPanel : public QWidget
{
    Q_OBJECT
public:
    ParameterSettingsPanel(ParameterAttachment& parameters, OperationsWindow* operations, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showOpened();
    void closeIfShown();

    ParameterAttachment& parameters_;
    OperationsWindow* operations_;
    QLineEdit* lower_;
    QLineEdit* upper_;
    QGroupBox* inputMode_;
    QLineEdit* folder_;
    QPushButton* cancel_ = nullptr;
};

} // namespace corvane
