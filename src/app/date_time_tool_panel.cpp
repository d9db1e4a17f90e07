/*
 * Builds the date and time tool: a calendar, spin boxes for hour, minute and second, and a
 * two-choice group for the kind of record, stacked above Ok and Cancel. prepare loads a moment
 * into the widgets. text hands their current values to DateTimeTool to build the text, and Ok and
 * Cancel only emit signals, so the owner decides when to read it. While the panel is shown within
 * its window, the window's direct child StatusBar1 is hidden, and it reappears when the panel is
 * hidden.
 */
#include "date_time_tool_panel.h"

#include "accessible_names.h"

#include "dialog_buttons.h"

#include "text/date_time_tool.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Range starts at 0, so a maximum of 23 for hours makes 0 to 23 the only values the box accepts.
QSpinBox* makeSpin(const char* name, int maximum, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, maximum);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

} // namespace

DateTimeToolPanel::DateTimeToolPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    // Month and day names in the program's language, weeks from Monday.
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("Calendar1"));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(true);

    // Maxima follow clock ranges: hours 0 to 23, minutes and seconds 0 to 59.
    hour_ = makeSpin("SpinEdit1", 23, this);
    minute_ = makeSpin("SpinEdit2", 59, this);
    second_ = makeSpin("SpinEdit3", 59, this);
    hour_->setAccessibleName(QStringLiteral("Часы"));
    minute_->setAccessibleName(QStringLiteral("Минуты"));
    second_->setAccessibleName(QStringLiteral("Секунды"));
    nameCalendarParts(calendar_);
    auto* time = new QHBoxLayout;
    time->setSpacing(4);
    time->addWidget(new QLabel(QStringLiteral("Время"), this));
    time->addSpacing(8);
    time->addWidget(hour_);
    time->addWidget(new QLabel(QStringLiteral(":"), this));
    time->addWidget(minute_);
    time->addWidget(new QLabel(QStringLiteral(":"), this));
    time->addWidget(second_);
    time->addStretch();

    auto* group = new QGroupBox(QStringLiteral("Вид записи"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    kind_ = new QButtonGroup(this);
    auto* groupLayout = new QHBoxLayout(group);
    const QString items[] = {QStringLiteral("Дата и время"), QStringLiteral("Только дата")};
    // Button ids equal the item indexes, so id 0 is "Дата и время" and id 1 is "Только дата".
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(items[i], group);
        radio->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        kind_->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    // The group is exclusive by default, so with the first item checked checkedId never returns -1
    // afterwards.
    kind_->button(0)->setChecked(true);

    const DialogButtons dialog =
        DialogButtons::make(this, QStringLiteral("SpeedButton1"), QStringLiteral("dateCancelButton"));
    QPushButton* ok = dialog.ok;
    QPushButton* cancel = dialog.cancel;
    QHBoxLayout* buttons = dialog.row;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->addWidget(calendar_);
    layout->addLayout(time);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &DateTimeToolPanel::accepted);
    connect(cancel, &QPushButton::clicked, this, &DateTimeToolPanel::cancelled);
}

void DateTimeToolPanel::prepare(const QDateTime& moment)
{
    // Milliseconds are dropped; e.g. 14:05:09.750 sets the spin boxes to 14, 5 and 9.
    calendar_->setSelectedDate(moment.date());
    hour_->setValue(moment.time().hour());
    minute_->setValue(moment.time().minute());
    second_->setValue(moment.time().second());
    // The focus starts on the calendar so the date can be changed from the keyboard at once.
    calendar_->setFocus();
}

QString DateTimeToolPanel::text() const
{
    // The last argument is true only while "Дата и время" (id 0) is checked.
    return DateTimeTool::text(calendar_->selectedDate(), hour_->value(), minute_->value(), second_->value(),
                              kind_->checkedId() == 0);
}

bool DateTimeToolPanel::event(QEvent* event)
{
    // The window's panels come and go through explicit show and hide, even
    // while the window itself is closed.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        // Only a direct child named StatusBar1 is looked up; if there is none, nothing changes.
        if (auto* statusBar =
                window()->findChild<QStatusBar*>(QStringLiteral("StatusBar1"), Qt::FindDirectChildrenOnly))
            statusBar->setVisible(event->type() == QEvent::HideToParent);
    }
    return QWidget::event(event);
}

} // namespace corvane
