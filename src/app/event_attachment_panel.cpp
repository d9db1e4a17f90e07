/*
 * Builds the panel for an event attachment: a calendar and hour, minute and second spin boxes for
 * the moment, a state line with one of two clock pictures, an alarm panel and a description field.
 * Edits go straight to the EventAttachment model. The model's changed signal and the attachment
 * window's changed signal both call refresh, which shows the panel only while the Event panel is
 * current. refresh copies the model back into the widgets under filling_, so that echo is not
 * taken for a new edit. Ok saves through the model, and cancel closes the attachment window.
 */
#include "event_attachment_panel.h"

#include "accessible_names.h"

#include "alarm_panel.h"
#include "cards/attachment_window_state.h"
#include "cards/event_attachment.h"
#include "icon_painting.h"
#include "workspace.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace corvane {
namespace {

// Side in pixels of both clock pictures on the state row.
constexpr int kPictureSide = 32;

QSpinBox* makeSpin(const char* name, int maximum, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // The range starts at 0 and the caller gives the top: 23 for hours, 59 for minutes and
    // seconds.
    spin->setRange(0, maximum);
    spin->setAlignment(Qt::AlignRight);
    spin->setMinimumWidth(56);
    return spin;
}

QToolButton* makeButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(80);
    return button;
}

// A clock face on a 16-unit square: rim colour, hands at ten past two.
void clockFace(QPainter& p, const QColor& rim, const QColor& face)
{
    p.setPen(QPen(rim, 1.4));
    p.setBrush(face);
    // The face is centred at (8, 8.8) with radius 6; one hand runs up to y 5, the other down and
    // to the right.
    p.drawEllipse(QPointF(8, 8.8), 6, 6);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8.8), QPointF(8, 5));
    p.drawLine(QPointF(8, 8.8), QPointF(10.6, 10));
}

} // namespace

// Text colours of the state line: blue while the event is pending, red once it has passed.
const QColor EventAttachmentPanel::kPendingColor = QColor(0x00, 0x00, 0xFF);
const QColor EventAttachmentPanel::kPastColor = QColor(0xFF, 0x00, 0x00);

QPixmap EventAttachmentPanel::pendingPicture(int side)
{
    // An alarm clock waiting: blue rim, two bells on top.
    return icons::render(
        [](QPainter& p) {
            const QColor blue(0x1A, 0x5F, 0xB4);
            p.setPen(QPen(blue.darker(130), 1));
            p.setBrush(blue);
            // Each chord spans 180 degrees starting at 45 and -45 degrees, giving two half discs
            // tilted towards each other; they are drawn before the face so the face covers their
            // lower edges.
            p.drawChord(QRectF(0.8, 0.8, 6, 6), 45 * 16, 180 * 16);
            p.drawChord(QRectF(9.2, 0.8, 6, 6), -45 * 16, 180 * 16);
            p.setPen(QPen(blue.darker(130), 1.2, Qt::SolidLine, Qt::RoundCap));
            // Two short legs below the face.
            p.drawLine(QPointF(4.5, 14), QPointF(3.5, 15.3));
            p.drawLine(QPointF(11.5, 14), QPointF(12.5, 15.3));
            clockFace(p, blue, Qt::white);
        },
        side);
}

QPixmap EventAttachmentPanel::pastPicture(int side)
{
    // The moment has come: a red clock with an exclamation mark.
    return icons::render(
        [](QPainter& p) {
            const QColor red(0xC6, 0x28, 0x28);
            // The face comes first so the badge at the upper right is painted over its rim.
            clockFace(p, red, QColor(0xFF, 0xEE, 0xEE));
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(red);
            p.drawEllipse(QPointF(12.3, 3.7), 3.4, 3.4);
            p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
            // The exclamation mark is a short stroke with a dot below it, drawn in white on the
            // red badge.
            p.drawLine(QPointF(12.3, 2), QPointF(12.3, 4.2));
            p.drawPoint(QPointF(12.3, 5.8));
        },
        side);
}

EventAttachmentPanel::EventAttachmentPanel(Workspace& workspace, QWidget* parent)
    : QWidget(parent), events_(workspace.events()), window_(workspace.attachmentWindow())
{
    setObjectName(QStringLiteral("Group3"));
    // Month and day names in the program's language, weeks from Monday.
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("Calendar1"));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(true);
    // A fixed size policy keeps the calendar at its natural size, and the side column takes the
    // extra width.
    calendar_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* hoursLabel = new QLabel(EventAttachment::kHoursLabel, this);
    hoursLabel->setObjectName(QStringLiteral("hoursLabel"));
    hour_ = makeSpin("SpinEdit1", 23, this);
    minute_ = makeSpin("SpinEdit2", 59, this);
    second_ = makeSpin("SpinEdit3", 59, this);
    hour_->setAccessibleName(QStringLiteral("Часы"));
    minute_->setAccessibleName(QStringLiteral("Минуты"));
    second_->setAccessibleName(QStringLiteral("Секунды"));
    nameCalendarParts(calendar_);
    auto* spins = new QHBoxLayout;
    spins->setSpacing(6);
    spins->addWidget(hour_);
    spins->addWidget(minute_);
    spins->addWidget(second_);
    spins->addStretch();

    pendingImage_ = new QLabel(this);
    pendingImage_->setObjectName(QStringLiteral("Image6"));
    pendingImage_->setPixmap(pendingPicture(kPictureSide));
    pastImage_ = new QLabel(this);
    pastImage_->setObjectName(QStringLiteral("Image7"));
    pastImage_->setPixmap(pastPicture(kPictureSide));
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("StaticText6"));
    QFont stateFont = state_->font();
    stateFont.setBold(true);
    state_->setFont(stateFont);
    // Leaves room for two lines of bold text, since the state line can hold a line break, so the
    // layout does not jump when the text changes.
    state_->setMinimumHeight(2 * state_->fontMetrics().height() + 4);
    auto* stateRow = new QHBoxLayout;
    stateRow->setSpacing(8);
    stateRow->addWidget(pendingImage_, 0, Qt::AlignTop);
    stateRow->addWidget(pastImage_, 0, Qt::AlignTop);
    stateRow->addWidget(state_, 1);

    alarm_ = new AlarmPanel(events_, workspace.alarms(), this);

    auto* side = new QVBoxLayout;
    side->setSpacing(6);
    side->addWidget(hoursLabel);
    side->addLayout(spins);
    side->addSpacing(8);
    side->addLayout(stateRow);
    side->addStretch();
    side->addWidget(alarm_);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(calendar_, 0, Qt::AlignTop);
    top->addLayout(side, 1);

    auto* descriptionLabel = new QLabel(EventAttachment::kDescriptionLabel, this);
    descriptionLabel->setObjectName(QStringLiteral("Label5"));
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("Memo4"));
    descriptionLabel->setBuddy(description_);
    description_->setMinimumHeight(70);
    // The filter lets the whole description be selected on focus.
    description_->installEventFilter(this);

    ok_ = makeButton("SpeedButton23", QStringLiteral("Ok"), this);
    cancel_ = makeButton("SpeedButton24", QStringLiteral("Отмена"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addWidget(descriptionLabel);
    layout->addWidget(description_, 1);
    layout->addLayout(buttons);

    // Any change to the date or a spin box sends the whole moment; momentEdited ignores it while
    // refresh is filling.
    connect(calendar_, &QCalendarWidget::selectionChanged, this, &EventAttachmentPanel::momentEdited);
    for (QSpinBox* spin : {hour_, minute_, second_})
        connect(spin, &QSpinBox::valueChanged, this, &EventAttachmentPanel::momentEdited);
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        // Typing updates the model at once; the echo while refresh fills the field is skipped.
        if (!filling_)
            events_.setDescription(description_->toPlainText());
    });
    // Ok saves and cancel closes; neither needs the panel's state, since every edit has already
    // reached the model.
    connect(ok_, &QToolButton::clicked, &events_, &EventAttachment::save);
    connect(cancel_, &QToolButton::clicked, &window_, &AttachmentWindowState::close);
    connect(&events_, &EventAttachment::changed, this, &EventAttachmentPanel::refresh);
    connect(&window_, &AttachmentWindowState::changed, this, &EventAttachmentPanel::refresh);
    refresh();
}

void EventAttachmentPanel::momentEdited()
{
    // refresh sets the calendar and spins one after another, and each set fires a signal; without
    // this guard a partly updated moment, such as a new hour with the old minute, would be written
    // back to the model.
    if (filling_)
        return;
    events_.setMoment(calendar_->selectedDate(), hour_->value(), minute_->value(), second_->value());
}

void EventAttachmentPanel::refresh()
{
    // While another attachment panel is current, the panel hides and skips the fill.
    const bool shown = window_.panel() == AttachmentPanel::Event;
    setVisible(shown);
    if (!shown)
        return;
    filling_ = true;
    // An invalid model date leaves the calendar's selection as it was.
    if (events_.date().isValid())
        calendar_->setSelectedDate(events_.date());
    hour_->setValue(events_.hour());
    minute_->setValue(events_.minute());
    second_->setValue(events_.second());
    // Typing is not echoed back: the caret stays where the user left it.
    if (description_->toPlainText() != events_.description())
        description_->setPlainText(events_.description());
    QString line = events_.stateLine();
    // The label gets plain \n line breaks.
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    state_->setText(line);
    QPalette palette = state_->palette();
    // Colour and picture both follow pending, so only one of the two clocks is visible at a time.
    palette.setColor(QPalette::WindowText, events_.pending() ? kPendingColor : kPastColor);
    state_->setPalette(palette);
    pendingImage_->setVisible(events_.pending());
    pastImage_->setVisible(!events_.pending());
    filling_ = false;
}

bool EventAttachmentPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == description_ && event->type() == QEvent::FocusIn &&
        EventAttachment::selectsWholeDescription(description_->toPlainText())) {
        // After the click that brought the focus has placed the caret.
        QTimer::singleShot(0, description_, [this] { description_->selectAll(); });
    }
    // The base result is returned, so the focus event still reaches the text field.
    return QWidget::eventFilter(watched, event);
}

} // namespace corvane
