/*
 * Builds the operations-window panel that edits the lower and upper limits of a parameter held by
 * a ParameterAttachment. Typed limits go to the attachment as they are typed. "Ok" and "Очистка
 * журнала" reach it through operation() with a code, and "Отмена" through cancelSettings(). The
 * attachment drives the panel back: settingsOpened refills the fields and brings the panel up in
 * the operations window, and settingsClosed closes that window if this panel is the one showing.
 * The input-mode group is built and filled on each opening but stays hidden.
 */
#include "parameter_settings_panel.h"

#include "control/parameter_attachment.h"
#include "dialog_buttons.h"
#include "operations_window.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Puts a caption above a new line edit in the column and returns the edit. The caption's object
// name is the edit's name plus "Label", and it is the edit's buddy, so its mnemonic moves focus to
// the edit. Both widgets are owned by parent.
QLineEdit* labeledEdit(const char* name, const QString& caption, QWidget* parent, QVBoxLayout* column)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    label->setBuddy(edit);
    column->addWidget(label);
    column->addWidget(edit);
    return edit;
}

} // namespace

ParameterSettingsPanel::ParameterSettingsPanel(ParameterAttachment& parameters, OperationsWindow* operations,
                                               QWidget* parent)
    : QWidget(parent), parameters_(parameters), operations_(operations)
{
    setObjectName(QStringLiteral("Panel8"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    // Kept as members because showOpened rewrites both fields from the attachment on every
    // opening.
    lower_ = labeledEdit("LabeledEdit1", QStringLiteral("Допустимое нижнее значение параметра"), this, layout);
    upper_ = labeledEdit("LabeledEdit2", QStringLiteral("Допустимое верхнее значение параметра"), this, layout);

    // External input: no operation reads the folder, so the choice stays out
    // of sight; the group only carries a stored folder through.
    inputMode_ = new QGroupBox(QStringLiteral("Ввод значений"), this);
    inputMode_->setObjectName(QStringLiteral("RadioGroup4"));
    auto* modeColumn = new QVBoxLayout(inputMode_);
    auto* internal = new QRadioButton(QStringLiteral("Внутренний"), inputMode_);
    internal->setObjectName(QStringLiteral("RadioGroup4Item0"));
    auto* external = new QRadioButton(QStringLiteral("Внешний "), inputMode_);
    external->setObjectName(QStringLiteral("RadioGroup4Item1"));
    modeColumn->addWidget(internal);
    modeColumn->addWidget(external);
    folder_ = new QLineEdit(inputMode_);
    folder_->setObjectName(QStringLiteral("DirectoryEdit1"));
    // Only displays settingsFolder(); no signal carries its text back to the attachment.
    folder_->setReadOnly(true);
    auto* folderLabel =
        new QLabel(QStringLiteral("Адрес внешнего значения \n(папки, содержащей файл PARM.txt)"), inputMode_);
    folderLabel->setObjectName(QStringLiteral("Label9"));
    folderLabel->setBuddy(folder_);
    modeColumn->addWidget(folderLabel);
    modeColumn->addWidget(folder_);
    inputMode_->setVisible(false);
    layout->addWidget(inputMode_);

    auto* clear = new QPushButton(QStringLiteral("Очистка журнала"), this);
    clear->setObjectName(QStringLiteral("SpeedButton42"));
    const DialogButtons buttons =
        DialogButtons::make(this, QStringLiteral("SpeedButton40"), QStringLiteral("SpeedButton41"));
    // Index 0 puts the journal button ahead of Ok and Cancel in the shared button row.
    buttons.row->insertWidget(0, clear);
    layout->addStretch();
    layout->addLayout(buttons.row);

    // textEdited fires only on user typing, not on setText, so the refill in showOpened does not
    // echo the values back into the attachment.
    connect(lower_, &QLineEdit::textEdited, &parameters_, &ParameterAttachment::setSettingsLower);
    connect(upper_, &QLineEdit::textEdited, &parameters_, &ParameterAttachment::setSettingsUpper);
    // clicked is not emitted by setChecked, so showOpened can check a radio button without calling
    // inputModeClicked.
    connect(internal, &QRadioButton::clicked, this, [this] { parameters_.inputModeClicked(false); });
    connect(external, &QRadioButton::clicked, this, [this] { parameters_.inputModeClicked(true); });
    connect(clear, &QPushButton::clicked, this, [this] { parameters_.operation(ParameterAttachment::ClearJournal); });
    connect(buttons.ok, &QPushButton::clicked, this,
            [this] { parameters_.operation(ParameterAttachment::TakeSettings); });
    connect(buttons.cancel, &QPushButton::clicked, &parameters_, &ParameterAttachment::cancelSettings);
    // Kept so keyPressEvent can route Escape through the same click as the button.
    cancel_ = buttons.cancel;
    connect(&parameters_, &ParameterAttachment::settingsOpened, this, &ParameterSettingsPanel::showOpened);
    connect(&parameters_, &ParameterAttachment::settingsClosed, this, &ParameterSettingsPanel::closeIfShown);

    // Without an operations window the panel still follows the attachment, but showOpened stops
    // after filling the fields and closeIfShown does nothing.
    if (operations_)
        operations_->addPanel(this);
}

void ParameterSettingsPanel::showOpened()
{
    lower_->setText(parameters_.settingsLower());
    upper_->setText(parameters_.settingsUpper());
    folder_->setText(parameters_.settingsFolder());
    const bool external = parameters_.externalInput();
    // Looks the radio buttons up by the object names given in the constructor. Both are set
    // explicitly, so the checked one always follows externalInput().
    inputMode_->findChild<QRadioButton*>(QStringLiteral("RadioGroup4Item1"))->setChecked(external);
    inputMode_->findChild<QRadioButton*>(QStringLiteral("RadioGroup4Item0"))->setChecked(!external);
    if (!operations_)
        return;
    // Other panels are hidden before this one is shown with its caption and status. Focus is set
    // last so that it lands on a widget that is already visible.
    operations_->hideAllPanels();
    operations_->showPanel(this, ParameterAttachment::kSettingsCaption, ParameterAttachment::kSettingsStatus);
    operations_->present();
    lower_->setFocus();
}

void ParameterSettingsPanel::closeIfShown()
{
    // The visibility test keeps a settingsClosed from closing the operations window while another
    // panel occupies it.
    if (operations_ && isVisible())
        operations_->close();
}

void ParameterSettingsPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape from any field of the panel is "Отмена".
    if (event->key() == Qt::Key_Escape) {
        // Clicking the button rather than calling cancelSettings directly keeps Escape and
        // "Отмена" on one path.
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvane
