/*
 * A panel that makes random passwords. generate() asks PasswordGenerator for a password of the
 * spin-box length and of the kind given by the checked radio button's id, and puts it in the box.
 * Ok and Cancel are passed on as the panel's own accepted and cancelled signals. prepare() empties
 * the box, and text() returns the password shown, generating one first if the box is empty.
 */
#include "password_tool_panel.h"

#include "dialog_buttons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvane {

PasswordToolPanel::PasswordToolPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel4"));

    length_ = new QSpinBox(this);
    length_->setObjectName(QStringLiteral("SpinEdit4"));
    // The length is limited to the generator's range and starts at its minimum.
    length_->setRange(PasswordGenerator::kMinLength, PasswordGenerator::kMaxLength);
    length_->setValue(PasswordGenerator::kMinLength);
    auto* lengthLabel = new QLabel(QStringLiteral("Длина пароля"), this);
    lengthLabel->setBuddy(length_);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(lengthLabel);
    lengthRow->addWidget(length_);
    lengthRow->addStretch();

    auto* group = new QGroupBox(QStringLiteral("Вид пароля"), this);
    group->setObjectName(QStringLiteral("RadioGroup2"));
    kind_ = new QButtonGroup(this);
    auto* groupLayout = new QVBoxLayout(group);
    const QString items[] = {QStringLiteral("Все символы"), QStringLiteral("Цифры + латинские буквы"),
                             QStringLiteral("Код (только цифры)")};
    // Each radio button's id is its index. generate casts that id to PasswordGenerator::Kind, so
    // the order of the items must match that enum.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(items[i], group);
        radio->setObjectName(QStringLiteral("RadioGroup2Item%1").arg(i));
        kind_->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    // One button starts checked, so checkedId() has an id from the start.
    kind_->button(0)->setChecked(true);

    auto* make = new QPushButton(QStringLiteral("Создать пароль"), this);
    make->setObjectName(QStringLiteral("SpeedButton8"));

    password_ = new QPlainTextEdit(this);
    password_->setObjectName(QStringLiteral("Memo2"));
    password_->setAccessibleName(QStringLiteral("Пароль"));
    QFont fixed(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    // The box uses a fixed-pitch font at 1.2 times the default size, so the characters of the
    // password are easy to tell apart.
    fixed.setPointSizeF(password_->font().pointSizeF() * 1.2);
    password_->setFont(fixed);
    const QFontMetrics metrics(fixed);
    // The box is two lines tall plus 12 pixels of frame and margin.
    password_->setFixedHeight(metrics.lineSpacing() * 2 + 12);
    // The box is wide enough for kMaxLength + 2 of the widest letter, 'W', so a password of
    // maximum length fits on one line.
    password_->setMinimumWidth(metrics.horizontalAdvance(QLatin1Char('W')) * (PasswordGenerator::kMaxLength + 2));

    const DialogButtons dialog =
        DialogButtons::make(this, QStringLiteral("SpeedButton6"), QStringLiteral("passwordCancelButton"));
    QPushButton* ok = dialog.ok;
    QPushButton* cancel = dialog.cancel;
    QHBoxLayout* buttons = dialog.row;

    auto* makeRow = new QHBoxLayout;
    makeRow->addWidget(make);
    makeRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->addLayout(lengthRow);
    layout->addWidget(group);
    layout->addLayout(makeRow);
    layout->addWidget(password_);
    layout->addLayout(buttons);

    connect(make, &QPushButton::clicked, this, &PasswordToolPanel::generate);
    connect(ok, &QPushButton::clicked, this, &PasswordToolPanel::accepted);
    connect(cancel, &QPushButton::clicked, this, &PasswordToolPanel::cancelled);
}

void PasswordToolPanel::prepare()
{
    // A password shown at an earlier opening is not offered again.
    password_->clear();
    length_->setFocus();
}

void PasswordToolPanel::generate()
{
    // qMax turns the -1 that checkedId() gives with nothing checked into kind 0.
    password_->setPlainText(
        generator_.generate(length_->value(), PasswordGenerator::Kind(qMax(0, kind_->checkedId()))));
}

QString PasswordToolPanel::text()
{
    // An empty box means no password was made since prepare, so one is made before it is returned.
    if (password_->toPlainText().isEmpty())
        generate();
    return password_->toPlainText();
}

} // namespace corvane
