// CalculatorToolPanel (Panel6): the keys, display and memory of the
// calculator. Every key goes to the core's Calculator, and the display,
// the memory and the error line show its state afterwards.
#pragma once

#include "text/calculator.h"

#include <QWidget>
#include <functional>

class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace corvane {

class CalculatorToolPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CalculatorToolPanel(Calculator& calculator, QWidget* parent = nullptr);

    // Shows the calculator's state, which lasts from one opening to the next.
    void prepare();
    // The display text "Ok" inserts.
    QString text() const;

signals:
    void accepted();
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildKeys(QGridLayout* grid);
    QToolButton* addKey(QGridLayout* grid, const char* name, const QString& caption, const QString& hint, int row,
                        int column, const std::function<void()>& action, int rowSpan = 1, int columnSpan = 1);
    void press(const std::function<void()>& action);
    void displayEdited(const QString& text);
    void roundingChanged();
    void showState();

    Calculator& calc_;
    QLineEdit* display_;
    QLineEdit* memory_;
    QLabel* error_;
    QButtonGroup* rounding_;
    QSpinBox* digits_;
};

} // namespace corvane
