// DateTimeToolPanel (Panel2): the date and time tool — a calendar, the hour,
// minute and second, and whether the time is written. The operations
// window's status bar is hidden while the panel is shown.
#pragma once

#include <QDateTime>
#include <QWidget>

class QButtonGroup;
class QCalendarWidget;
class QSpinBox;

namespace corvane {

class DateTimeToolPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DateTimeToolPanel(QWidget* parent = nullptr);

    // The calendar and the spin edits show moment.
    void prepare(const QDateTime& moment);
    // The text "Ok" inserts.
    QString text() const;

signals:
    void accepted();
    void cancelled();

protected:
    bool event(QEvent* event) override;

private:
    QCalendarWidget* calendar_;
    QSpinBox* hour_;
    QSpinBox* minute_;
    QSpinBox* second_;
    QButtonGroup* kind_;
};

} // namespace corvane
