#include "sum_in_words_tool_panel.h"

#include "dialog_buttons.h"

#include "platform/error.h"
#include "text/sum_in_words.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

SumInWordsToolPanel::SumInWordsToolPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel3"));

    amount_ = new QDoubleSpinBox(this);
    amount_->setObjectName(QStringLiteral("FloatSpinEdit1"));
    amount_->setDecimals(2);
    amount_->setRange(0, 1e21);
    amount_->setSingleStep(1);
    // The decimal comma, as everywhere in the program.
    amount_->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    amount_->setGroupSeparatorShown(false);
    amount_->setAlignment(Qt::AlignRight);
    // Sized for everyday sums, not for the widest one it accepts.
    amount_->setFixedWidth(amount_->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 24);
    auto* amountLabel = new QLabel(QStringLiteral("Исходная сумма"), this);
    amountLabel->setBuddy(amount_);

    words_ = new QPlainTextEdit(this);
    words_->setObjectName(QStringLiteral("Memo1"));
    words_->setMinimumSize(380, words_->fontMetrics().lineSpacing() * 5);
    auto* wordsLabel = new QLabel(QStringLiteral("Результат"), this);
    wordsLabel->setBuddy(words_);

    const DialogButtons dialog =
        DialogButtons::make(this, QStringLiteral("SpeedButton3"), QStringLiteral("sumCancelButton"));
    QPushButton* ok = dialog.ok;
    QPushButton* cancel = dialog.cancel;
    QHBoxLayout* buttons = dialog.row;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(amountLabel);
    layout->addWidget(amount_, 0, Qt::AlignLeft);
    layout->addSpacing(6);
    layout->addWidget(wordsLabel);
    layout->addWidget(words_, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(amount_, &QDoubleSpinBox::valueChanged, this, &SumInWordsToolPanel::showWords);
    connect(ok, &QPushButton::clicked, this, &SumInWordsToolPanel::accepted);
    connect(cancel, &QPushButton::clicked, this, &SumInWordsToolPanel::cancelled);
    prepare();
}

void SumInWordsToolPanel::prepare()
{
    showWords(amount_->value());
    amount_->setFocus();
    amount_->selectAll();
}

QString SumInWordsToolPanel::text() const
{
    return words_->toPlainText();
}

void SumInWordsToolPanel::showWords(double amount)
{
    try {
        words_->setPlainText(SumInWords::sentence(amount));
    } catch (const Error& error) {
        words_->setPlainText(error.message());
    }
}

} // namespace corvane
