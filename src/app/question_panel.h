// QuestionPanel: a modal question of the operations window (Panel22, Panel23,
// Panel24 …) — the question's text, the radio group "Выберите действие" with
// one item preselected (the first unless the question names another), and "Ok".
#pragma once

#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvane {

class QuestionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionPanel(const QString& objectName, QWidget* parent = nullptr);

    // Replaces the text and the items; `preselected` is checked, the first
    // item when that is out of range.
    void setQuestion(const QString& text, const QStringList& items, int preselected = 0);
    // The selected item's number, -1 when there are no items.
    int selectedItem() const;
    QString text() const;

signals:
    void accepted();

private:
    QLabel* text_;
    QGroupBox* group_;
    QVBoxLayout* groupLayout_;
    QButtonGroup* buttons_;
    QPushButton* ok_;
};

} // namespace corvane
