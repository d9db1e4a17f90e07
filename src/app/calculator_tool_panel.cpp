/*
 * Builds a calculator panel around a shared Calculator and keeps its widgets in step with it. Each
 * on-screen key, and each Enter or operator key typed in the display, runs one Calculator call
 * through press(), which then copies the display text, its selection, the memory and the error
 * text back into the widgets with showState(). Typing in the display goes the other way:
 * displayEdited() hands the raw text to the calculator, takes back its cleaned form and moves the
 * caret back by what was dropped. The rounding radio pair and digit box write straight into the
 * calculator, and prepare() reloads them from it with their signals blocked.
 */
#include "calculator_tool_panel.h"

#include "dialog_buttons.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

using Op = Calculator::Operator;

// Builds the display, memory field, error line, key grid, rounding group and Ok/Cancel row in one
// column, wires each to the calculator and ends with prepare(), so the first view already shows
// the calculator's current state.
CalculatorToolPanel::CalculatorToolPanel(Calculator& calculator, QWidget* parent) : QWidget(parent), calc_(calculator)
{
    setObjectName(QStringLiteral("Panel6"));

    display_ = new QLineEdit(this);
    display_->setObjectName(QStringLiteral("Edit1"));
    display_->setAlignment(Qt::AlignRight);
    QFont big = display_->font();
    // The display font is scaled by 1.4, so a 10 pt font becomes 14 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    display_->setFont(big);
    // Room for the longest result, fifteen digits with sign, comma and exponent.
    display_->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("-0,000000000000000e-300")));
    // The filter lets eventFilter() catch Enter and the operator characters before the line edit
    // would insert them as text.
    display_->installEventFilter(this);
    memory_ = new QLineEdit(this);
    memory_->setObjectName(QStringLiteral("Edit2"));
    // The memory field is editable: each user edit goes to setMemory(), and the calculator's own
    // form of it comes back at the next showState().
    memory_->setAlignment(Qt::AlignRight);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    auto* displayLabel = new QLabel(QStringLiteral("X:"), this);
    auto* memoryLabel = new QLabel(QStringLiteral("M:"), this);
    displayLabel->setBuddy(display_);
    memoryLabel->setBuddy(memory_);
    // "X:" and "M:" say little when spoken.
    display_->setAccessibleName(QStringLiteral("Число"));
    memory_->setAccessibleName(QStringLiteral("Память"));
    fields->addWidget(displayLabel, 0, 0);
    fields->addWidget(display_, 0, 1);
    fields->addWidget(memoryLabel, 1, 0);
    fields->addWidget(memory_, 1, 1);

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("calculatorError"));
    error_->setWordWrap(true);
    // Reserving one line of height keeps the layout from jumping when an error appears or clears.
    error_->setMinimumHeight(error_->fontMetrics().lineSpacing());
    QPalette red = error_->palette();
    red.setColor(QPalette::WindowText, QColor(0xc0, 0x10, 0x10));
    error_->setPalette(red);

    auto* group = new QGroupBox(QStringLiteral("Округление"), this);
    group->setObjectName(QStringLiteral("RadioGroup3"));
    // Button ids follow the order of items, so id 1 means rounding is on, which is what
    // roundingChanged() and prepare() test.
    rounding_ = new QButtonGroup(this);
    auto* groupLayout = new QHBoxLayout(group);
    const QString items[] = {QStringLiteral("Не вып."), QStringLiteral("Выполнить")};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(items[i], group);
        radio->setObjectName(QStringLiteral("RadioGroup3Item%1").arg(i));
        rounding_->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    digits_ = new QSpinBox(group);
    digits_->setObjectName(QStringLiteral("SpinEdit5"));
    // Rounding digits run from 0 to 10.
    digits_->setRange(0, 10);
    auto* digitsLabel = new QLabel(QStringLiteral("до"), group);
    digitsLabel->setBuddy(digits_);
    groupLayout->addSpacing(8);
    groupLayout->addWidget(digitsLabel);
    groupLayout->addWidget(digits_);
    groupLayout->addStretch();

    auto* keys = new QGridLayout;
    keys->setSpacing(4);
    buildKeys(keys);

    const DialogButtons dialog =
        DialogButtons::make(this, QStringLiteral("SpeedButton14"), QStringLiteral("calculatorCancelButton"), false);
    QPushButton* ok = dialog.ok;
    QPushButton* cancel = dialog.cancel;
    QHBoxLayout* buttons = dialog.row;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    layout->addLayout(fields);
    layout->addWidget(error_);
    layout->addLayout(keys);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // textEdited fires only for user typing, not for setText(), so showState() and displayEdited()
    // rewriting the display never loop back here.
    connect(display_, &QLineEdit::textEdited, this, &CalculatorToolPanel::displayEdited);
    connect(memory_, &QLineEdit::textEdited, this, [this](const QString& text) { calc_.setMemory(text); });
    // Both the radio click and the digit change land in roundingChanged(), which reads both
    // controls anew, so either change stores the whole pair.
    connect(rounding_, &QButtonGroup::idClicked, this, &CalculatorToolPanel::roundingChanged);
    connect(digits_, &QSpinBox::valueChanged, this, &CalculatorToolPanel::roundingChanged);
    // Ok and Cancel do nothing themselves beyond re-emitting as accepted() and cancelled().
    connect(ok, &QPushButton::clicked, this, &CalculatorToolPanel::accepted);
    connect(cancel, &QPushButton::clicked, this, &CalculatorToolPanel::cancelled);
    prepare();
}

// Fills a six-row, five-column key grid. The closures hold a reference to the calculator, so it
// must outlive the panel, as the calc_ reference already requires.
void CalculatorToolPanel::buildKeys(QGridLayout* grid)
{
    Calculator& c = calc_;
    // digit(7) returns a closure that calls c.digit(7); d is captured by value, so each key keeps
    // its own digit.
    auto digit = [&c](int d) {
        return [&c, d] {
            c.digit(d);
        };
    };
    auto op = [&c](Op o) {
        return [&c, o] {
            c.setOperator(o);
        };
    };

    addKey(grid, "SpeedButton48", QStringLiteral("MC"), QStringLiteral("Очистить память"), 0, 0,
           [&c] { c.memoryClear(); });
    addKey(grid, "SpeedButton50", QStringLiteral("MR"), QStringLiteral("Вызвать число из памяти"), 0, 1,
           [&c] { c.memoryRecall(); });
    addKey(grid, "SpeedButton49", QStringLiteral("MS"), QStringLiteral("Записать число в память"), 0, 2,
           [&c] { c.memoryStore(); });
    addKey(grid, "SpeedButton51", QStringLiteral("M+"), QStringLiteral("Прибавить число к памяти"), 0, 3,
           [&c] { c.memoryAdd(); });
    addKey(grid, "SpeedButton37", QStringLiteral("Отм."), QStringLiteral("Отменить операцию"), 0, 4,
           [&c] { c.cancelOperation(); });

    addKey(grid, "SpeedButton32", QStringLiteral("←"), QStringLiteral("Удалить последнюю цифру"), 1, 0,
           [&c] { c.backspace(); });
    addKey(grid, "SpeedButton35", QStringLiteral("CE"), QStringLiteral("Очистить число"), 1, 1,
           [&c] { c.clearEntry(); });
    addKey(grid, "SpeedButton33", QStringLiteral("C"), QStringLiteral("Очистить все"), 1, 2, [&c] { c.clearAll(); });
    addKey(grid, "SpeedButton27", QStringLiteral("±"), QStringLiteral("Сменить знак"), 1, 3, [&c] { c.changeSign(); });
    addKey(grid, "SpeedButton34", QStringLiteral("√"), QStringLiteral("Квадратный корень"), 1, 4,
           [&c] { c.squareRoot(); });

    addKey(grid, "SpeedButton17", QStringLiteral("7"), {}, 2, 0, digit(7));
    addKey(grid, "SpeedButton19", QStringLiteral("8"), {}, 2, 1, digit(8));
    addKey(grid, "SpeedButton22", QStringLiteral("9"), {}, 2, 2, digit(9));
    addKey(grid, "SpeedButton28", QStringLiteral("/"), QStringLiteral("Деление"), 2, 3, op(Op::Divide));
    addKey(grid, "SpeedButton36", QStringLiteral("%"), QStringLiteral("Процент"), 2, 4, op(Op::Percent));

    addKey(grid, "SpeedButton18", QStringLiteral("4"), {}, 3, 0, digit(4));
    addKey(grid, "SpeedButton20", QStringLiteral("5"), {}, 3, 1, digit(5));
    addKey(grid, "SpeedButton23", QStringLiteral("6"), {}, 3, 2, digit(6));
    addKey(grid, "SpeedButton29", QStringLiteral("*"), QStringLiteral("Умножение"), 3, 3, op(Op::Multiply));
    addKey(grid, "SpeedButton38", QStringLiteral("1/x"), QStringLiteral("Обратная величина"), 3, 4,
           [&c] { c.reciprocal(); });

    addKey(grid, "SpeedButton16", QStringLiteral("1"), {}, 4, 0, digit(1));
    addKey(grid, "SpeedButton21", QStringLiteral("2"), {}, 4, 1, digit(2));
    addKey(grid, "SpeedButton24", QStringLiteral("3"), {}, 4, 2, digit(3));
    addKey(grid, "SpeedButton30", QStringLiteral("-"), QStringLiteral("Вычитание"), 4, 3, op(Op::Subtract));
    // = spans rows 4 and 5, so it fills the cell of column 4 beside +.
    addKey(
        grid, "SpeedButton39", QStringLiteral("="), QStringLiteral("Вычислить"), 4, 4, [&c] { c.evaluate(); }, 2);

    // 0 spans columns 0 and 1 of the last row, which is why the comma sits in column 2.
    addKey(grid, "SpeedButton25", QStringLiteral("0"), {}, 5, 0, digit(0), 1, 2);
    addKey(grid, "SpeedButton26", QStringLiteral(","), QStringLiteral("Десятичная запятая"), 5, 2,
           [&c] { c.decimalComma(); });
    addKey(grid, "SpeedButton31", QStringLiteral("+"), QStringLiteral("Сложение"), 5, 3, op(Op::Add));
}

// Creates one bold tool button, places it in the grid with the given spans and routes its click
// through press(), so every key refreshes the widgets after acting. The action is copied into the
// connection lambda, so temporaries such as digit(7)'s result stay valid after this returns.
QToolButton* CalculatorToolPanel::addKey(QGridLayout* grid, const char* name, const QString& caption,
                                         const QString& hint, int row, int column, const std::function<void()>& action,
                                         int rowSpan, int columnSpan)
{
    auto* key = new QToolButton(this);
    key->setObjectName(QString::fromLatin1(name));
    key->setText(caption);
    // Digit keys pass an empty hint and so show no tooltip.
    key->setToolTip(hint);
    // The display keeps the focus, so the keyboard goes on working.
    key->setFocusPolicy(Qt::NoFocus);
    key->setMinimumSize(54, 30);
    // Keys grow with the panel; 54 by 30 is the least size.
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont font = key->font();
    font.setBold(true);
    key->setFont(font);
    grid->addWidget(key, row, column, rowSpan, columnSpan);
    connect(key, &QToolButton::clicked, this, [this, action] { press(action); });
    return key;
}

// Runs one calculator action, then mirrors the calculator's state into the widgets; the keys and
// the display's Enter and operator keys all come through here, so none of them skips the refresh.
void CalculatorToolPanel::press(const std::function<void()>& action)
{
    action();
    showState();
}

void CalculatorToolPanel::prepare()
{
    // Without the blockers, setChecked and setValue would fire roundingChanged() and write the
    // values just read straight back into the calculator.
    const QSignalBlocker blockRounding(rounding_);
    const QSignalBlocker blockDigits(digits_);
    rounding_->button(calc_.rounding() ? 1 : 0)->setChecked(true);
    digits_->setValue(calc_.roundingDigits());
    digits_->setEnabled(calc_.rounding());
    showState();
    // Focus goes to the display so typing works at once.
    display_->setFocus();
}

QString CalculatorToolPanel::text() const
{
    return display_->text();
}

// Stores the rounding choice and digit count together; the digit box is greyed out while rounding
// is off, but its value is still passed.
void CalculatorToolPanel::roundingChanged()
{
    const bool enabled = rounding_->checkedId() == 1;
    calc_.setRounding(enabled, digits_->value());
    digits_->setEnabled(enabled);
}

void CalculatorToolPanel::displayEdited(const QString& text)
{
    // The caret is read before the calculator is asked, since setText() below would move it to the
    // end.
    const int cursor = display_->cursorPosition();
    calc_.userEdited(text);
    const QString shown = calc_.display();
    if (shown != text) {
        // What the cleaning dropped lay before the caret as far as it goes.
        display_->setText(shown);
        // Example: the user types into "12a3" with the caret at 3, the calculator keeps "123", so
        // the caret goes to 3 − (4 − 3) = 2; qBound keeps it within 0 and the new length.
        display_->setCursorPosition(qBound(0, cursor - int(text.size() - shown.size()), int(shown.size())));
    }
    // Only the error line is refreshed here; memory and selection are left alone while typing.
    error_->setText(calc_.errorText());
}

// Copies display, selection flag, memory and error text into the widgets. setText() is skipped
// when nothing changed, since it would move the caret to the end and drop any selection.
void CalculatorToolPanel::showState()
{
    if (display_->text() != calc_.display())
        display_->setText(calc_.display());
    // With the whole display selected, the next keystroke in it replaces the entire text.
    if (calc_.displaySelected())
        display_->selectAll();
    else
        display_->deselect();
    if (memory_->text() != calc_.memory())
        memory_->setText(calc_.memory());
    error_->setText(calc_.errorText());
}

// Turns Enter and Return into evaluate() and *, +, - and / into operators, consuming them so the
// line edit never inserts them; digits, comma and other keys are typed normally and reach the
// calculator through displayEdited().
bool CalculatorToolPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == display_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            press([this] { calc_.evaluate(); });
            return true;
        }
        // Matching goes by the key's text, not its key code, so both the main keyboard and the
        // numeric keypad give the operator.
        static const struct
        {
            QChar key;
            Op op;
        } operators[] = {{u'*', Op::Multiply}, {u'+', Op::Add}, {u'-', Op::Subtract}, {u'/', Op::Divide}};
        for (const auto& entry : operators) {
            if (key->text() == QString(entry.key)) {
                press([this, op = entry.op] { calc_.setOperator(op); });
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvane
