// SumInWordsToolPanel (Panel3): a sum of money and its words, recomputed on
// every change of the sum; the user may still edit the words before "Ok".
#pragma once

#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QPlainTextEdit;

namespace corvane {

class SumInWordsToolPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SumInWordsToolPanel(QWidget* parent = nullptr);

    // Writes the words of the current sum anew.
    void prepare();
    // The words as shown, the user's edits included.
    QString text() const;

signals:
    void accepted();
    void cancelled();

private:
    // The words of the sum the field holds, or a red message saying why it
    // holds none.
    void showWordsFor(const QString& text);

    QDoubleSpinBox* amount_;
    QPlainTextEdit* words_;
    QLabel* message_;
    QPushButton* ok_;
};

} // namespace corvane
