/*
 * Builds the parameter panel of the attachment window and keeps it in step with
 * ParameterAttachment and AttachmentWindowState. Edits in the value line go to the attachment on
 * each keystroke. Ok, Return, "Настройка" and "Отмена" hand commands to the attachment or the
 * window, and an Error from Ok is shown through the host. A changed signal from either object runs
 * refresh, which copies the name, value, journal and range picture into the widgets, but only
 * while the window shows this panel. The two dial pictures are painted in code and exposed as
 * static functions.
 */
#include "parameter_panel.h"

#include "cards/attachment_window_state.h"
#include "control/parameter_attachment.h"
#include "dialog_buttons.h"
#include "icon_painting.h"
#include "platform/error.h"
#include "platform/host.h"
#include "workspace.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Side in pixels of both range pictures.
constexpr int kPictureSide = 32;

// A dial with its needle inside the green arc, or past it in the red.
void dial(QPainter& p, bool inside)
{
    // Drawn on a 16-unit square: a white face centred at (8,8) with coloured arcs inside it.
    // drawArc counts angles in sixteenths of a degree, hence the factor 16.
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(QColor(0x2E, 0x9E, 0x44), 2));
    // The green arc runs from 30° to 150°, over the top of the face.
    p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 120 * 16);
    p.setPen(QPen(QColor(0xC6, 0x28, 0x28), 2));
    // The red arcs run from 150° to 210° on the left and from -30° to 30° on the right, so the
    // face is green above and red at both sides.
    p.drawArc(QRectF(3, 3, 10, 10), 150 * 16, 60 * 16);
    p.drawArc(QRectF(3, 3, 10, 10), -30 * 16, 60 * 16);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.4, Qt::SolidLine, Qt::RoundCap));
    // Inside, the needle points up to (8.8,3.6), into the green. Outside, it points right and
    // slightly down to (12.6,9.6), into the right red arc.
    p.drawLine(QPointF(8, 8), inside ? QPointF(8.8, 3.6) : QPointF(12.6, 9.6));
}

} // namespace

QPixmap ParameterPanel::inRangePicture(int side)
{
    // icons::render paints the dial through the lambda at the requested side; the two pictures
    // differ only in the needle.
    return icons::render([](QPainter& p) { dial(p, true); }, side);
}

QPixmap ParameterPanel::outOfRangePicture(int side)
{
    return icons::render([](QPainter& p) { dial(p, false); }, side);
}

// The attachment and window references are taken from the workspace once; they must outlive the
// panel, because the connects below use them.
ParameterPanel::ParameterPanel(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), parameters_(workspace.parameters()), window_(workspace.attachmentWindow())
{
    setObjectName(QStringLiteral("Panel4"));
    auto* heading = new QLabel(QStringLiteral("Параметр"), this);
    heading->setObjectName(QStringLiteral("Label3"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("StaticText7"));
    title_->setWordWrap(true);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);

    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("Edit1"));
    auto* valueLabel = new QLabel(QStringLiteral("Значение параметра"), this);
    valueLabel->setObjectName(QStringLiteral("Label4"));
    valueLabel->setBuddy(value_);
    inRange_ = new QLabel(this);
    inRange_->setObjectName(QStringLiteral("Image9"));
    inRange_->setPixmap(inRangePicture(kPictureSide));
    inRange_->setToolTip(QStringLiteral("Значение в допустимых пределах"));
    outOfRange_ = new QLabel(this);
    outOfRange_->setObjectName(QStringLiteral("Image3"));
    outOfRange_->setPixmap(outOfRangePicture(kPictureSide));
    outOfRange_->setToolTip(QStringLiteral("Значение вне допустимых пределов"));

    journal_ = new QPlainTextEdit(this);
    journal_->setObjectName(QStringLiteral("Memo5"));
    journal_->setReadOnly(true);
    journal_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* journalLabel = new QLabel(QStringLiteral("Журнал изменений значения параметра"), this);
    journalLabel->setObjectName(QStringLiteral("Label9"));
    journalLabel->setBuddy(journal_);

    auto* settings = new QPushButton(QStringLiteral("Настройка"), this);
    settings->setObjectName(QStringLiteral("SpeedButton31"));
    const DialogButtons buttons =
        DialogButtons::make(this, QStringLiteral("SpeedButton30"), QStringLiteral("SpeedButton29"), false);
    // "Настройка" goes first in the Ok and "Отмена" row built by DialogButtons.
    buttons.row->insertWidget(0, settings);

    auto* grid = new QGridLayout;
    grid->addWidget(heading, 0, 0);
    grid->addWidget(title_, 0, 1, 1, 2);
    grid->addWidget(valueLabel, 1, 0);
    grid->addWidget(value_, 1, 1);
    grid->addWidget(inRange_, 1, 2);
    grid->addWidget(outOfRange_, 1, 3);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(grid);
    layout->addWidget(journalLabel);
    layout->addWidget(journal_, 1);
    layout->addLayout(buttons.row);

    // Runs a command and turns an Error into the host's error box; other exceptions are not caught
    // here.
    const auto run = [this](const std::function<void()>& command) {
        try {
            command();
        } catch (const Error& error) {
            workspace_.session().host().showError(error.message());
        }
    };
    // textEdited fires only on user edits, not on setText, so refresh writing the value back never
    // reaches setValue.
    connect(value_, &QLineEdit::textEdited, this, [this](const QString& text) { parameters_.setValue(text); });
    // Return in the value line does the same as Ok.
    connect(value_, &QLineEdit::returnPressed, this, [this, run] { run([this] { parameters_.ok(); }); });
    connect(buttons.ok, &QPushButton::clicked, this, [this, run] { run([this] { parameters_.ok(); }); });
    connect(buttons.cancel, &QPushButton::clicked, this, [this] {
        window_.setOkOperation(0);
        window_.close();
    });
    // Kept for keyPressEvent, which clicks it on Escape.
    cancel_ = buttons.cancel;
    connect(settings, &QPushButton::clicked, this,
            [this] { parameters_.operation(ParameterAttachment::OpenSettings); });
    // Both signals lead to refresh. refresh checks the shown panel itself, so changes while
    // another panel is up leave these widgets untouched.
    connect(&parameters_, &ParameterAttachment::changed, this, &ParameterPanel::refresh);
    connect(&window_, &AttachmentWindowState::changed, this, &ParameterPanel::refresh);
    connect(&window_, &AttachmentWindowState::nameChanged, this, &ParameterPanel::showName);
    // First fill, in case the window already shows this panel when it is built.
    refresh();
}

void ParameterPanel::showName(const QString& name)
{
    // Labels want LF: "a\r\nb" shows as the two lines "a" and "b".
    title_->setText(QString(name).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void ParameterPanel::refresh()
{
    if (window_.panel() != AttachmentPanel::Parameter)
        return;
    filling_ = true;
    showName(window_.name());
    // The value is set only on a difference, because setText would otherwise move the caret while
    // the user types.
    if (value_->text() != parameters_.value())
        value_->setText(parameters_.value());
    QString journal = parameters_.journal();
    journal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Compared before setting, so an unchanged journal keeps its scroll position.
    if (journal_->toPlainText() != journal)
        journal_->setPlainText(journal);
    // Exactly one picture is visible: the green dial when the value is in range, the red one
    // otherwise.
    inRange_->setVisible(parameters_.inRange());
    outOfRange_->setVisible(!parameters_.inRange());
    filling_ = false;
}

void ParameterPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape from any field of the panel is "Отмена".
    if (event->key() == Qt::Key_Escape) {
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvane
