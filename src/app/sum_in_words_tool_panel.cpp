#include "sum_in_words_tool_panel.h"

#include "dialog_buttons.h"

#include "platform/error.h"
#include "text/sum_in_words.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The sum field takes a decimal point as well as the comma, and lets any
// text stand while it is typed, so that the panel can say what is wrong
// with it instead of reading another number from it.
class AmountSpinBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& text, int&) const override
    {
        try {
            return SumInWords::parseAmount(text) <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
        } catch (const Error&) {
            return QValidator::Intermediate;
        }
    }
    double valueFromText(const QString& text) const override
    {
        try {
            return SumInWords::parseAmount(text);
        } catch (const Error&) {
            return value();
        }
    }
    void fixup(QString&) const override {}
};

} // namespace

SumInWordsToolPanel::SumInWordsToolPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel3"));

    amount_ = new AmountSpinBox(this);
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
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("sumError"));
    message_->setWordWrap(true);
    QPalette red = message_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    message_->setPalette(red);
    message_->hide();
    wordsLabel->setBuddy(words_);

    const DialogButtons dialog =
        DialogButtons::make(this, QStringLiteral("SpeedButton3"), QStringLiteral("sumCancelButton"));
    ok_ = dialog.ok;
    QPushButton* ok = ok_;
    QPushButton* cancel = dialog.cancel;
    QHBoxLayout* buttons = dialog.row;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(amountLabel);
    layout->addWidget(amount_, 0, Qt::AlignLeft);
    layout->addWidget(message_);
    layout->addSpacing(6);
    layout->addWidget(wordsLabel);
    layout->addWidget(words_, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // The field's text as typed, and a value set by the program (which the
    // spin box writes into the field without a signal of the field's own).
    connect(amount_->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, &SumInWordsToolPanel::showWordsFor);
    connect(amount_, &QDoubleSpinBox::valueChanged, this, [this] { showWordsFor(amount_->text()); });
    connect(ok, &QPushButton::clicked, this, &SumInWordsToolPanel::accepted);
    connect(cancel, &QPushButton::clicked, this, &SumInWordsToolPanel::cancelled);
    prepare();
}

void SumInWordsToolPanel::prepare()
{
    showWordsFor(amount_->text());
    amount_->setFocus();
    amount_->selectAll();
}

QString SumInWordsToolPanel::text() const
{
    return words_->toPlainText();
}

void SumInWordsToolPanel::showWordsFor(const QString& text)
{
    QString problem;
    try {
        const QString sentence = SumInWords::sentence(SumInWords::parseAmount(text));
        if (words_->toPlainText() != sentence)
            words_->setPlainText(sentence);
    } catch (const Error& error) {
        problem = error.message();
    }
    // The words of the last good sum stay, but "Ok" waits for a sum.
    message_->setText(problem);
    message_->setVisible(!problem.isEmpty());
    ok_->setEnabled(problem.isEmpty());
}

} // namespace corvane
