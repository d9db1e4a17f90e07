/*
 * Keeps the state of a keypad calculator. Typed keys build entry_, which showEntry cleans into
 * display_; an operator moves display_ to operand_, and evaluate combines that earlier operand
 * with the current display and writes the formatted result back. Each action first clears error_,
 * and failures set error_ instead of throwing. The memory holds a display string, not a number.
 */
#include "calculator.h"

#include "platform/regional.h"

#include <cmath>

namespace corvane {

const QString Calculator::kNotANumber = QStringLiteral("Не число: ");
const QString Calculator::kNegativeRoot = QStringLiteral("Корень из отрицательного числа не извлекается");
const QString Calculator::kDivisionByZero = QStringLiteral("Деление на ноль: число не изменено");
const QString Calculator::kOutOfRange = QStringLiteral("Результат слишком велик");

void Calculator::setRounding(bool enabled, int digits)
{
    rounding_ = enabled;
    // The digit count is clamped to 0 to 15.
    roundingDigits_ = qBound(0, digits, 15);
}

// Keeps digits, turns the first "." or "," into a comma and drops later ones, and keeps "-" only
// at position 0: "-1.2.3a" becomes "-1,23".
QString Calculator::cleanEntry(const QString& entry)
{
    QString clean;
    bool comma = false;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const QChar ch = entry[i];
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            clean += ch;
        } else if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            if (!comma)
                clean += QLatin1Char(',');
            comma = true;
        } else if (ch == QLatin1Char('-') && i == 0) {
            clean += ch;
        }
    }
    return clean;
}

QString Calculator::formatResult(double value)
{
    // value == 0 also holds for -0.0, which is replaced by +0.0.
    return Regional::formatNumber(value == 0 ? 0.0 : value); // no "-0"
}

double Calculator::roundHalfEven(double value, int digits)
{
    // Halves go to the even neighbour: 2.5 at 0 digits gives 2, 3.5 gives 4. When scaling
    // overflows, the value is returned unrounded.
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return value;
    // The default floating-point rounding mode sends halves to the even neighbour.
    return std::nearbyint(scaled) / scale;
}

void Calculator::showEntry()
{
    display_ = cleanEntry(entry_);
    displaySelected_ = false;
}

bool Calculator::readNumber(const QString& text, double& value)
{
    const std::optional<double> number = Regional::parseNumber(text);
    if (!number) {
        error_ = kNotANumber + QStringLiteral("«%1»").arg(text);
        return false;
    }
    value = *number;
    return true;
}

void Calculator::digit(int d)
{
    error_.clear();
    // An out-of-range d is clamped, so -3 types 0 and 12 types 9.
    entry_ += QChar(u'0' + qBound(0, d, 9));
    showEntry();
}

void Calculator::decimalComma()
{
    error_.clear();
    entry_ += QLatin1Char(',');
    showEntry();
}

// Works on display_, so after a result it negates the result and makes it the new entry.
void Calculator::changeSign()
{
    error_.clear();
    QString text = display_;
    if (text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    else
        text.prepend(QLatin1Char('-'));
    entry_ = text;
    showEntry();
}

void Calculator::backspace()
{
    error_.clear();
    entry_.chop(1);
    showEntry();
}

void Calculator::setOperator(Operator op)
{
    error_.clear();
    operand_ = display_;
    operator_ = op;
    entry_.clear();
    displaySelected_ = true;
}

void Calculator::evaluate()
{
    error_.clear();
    if (operator_ == Operator::None)
        return;
    double x = 0;
    if (!readNumber(display_, x))
        return;
    double y = 0;
    if (operator_ != Operator::Root && !readNumber(operand_, y))
        return;

    // operand_ is the left-hand number y, the display the right-hand x. Percent with operand 200
    // and display 15 gives 30. Division by zero sets the error but keeps result as x, so the
    // display keeps its number and the operation still ends.
    double result = x;
    switch (operator_) {
    case Operator::Add:
        result = y + x;
        break;
    case Operator::Subtract:
        result = y - x;
        break;
    case Operator::Multiply:
        result = y * x;
        break;
    case Operator::Divide:
        if (x == 0)
            error_ = kDivisionByZero;
        else
            result = y / x;
        break;
    case Operator::Percent:
        result = y / 100 * x;
        break;
    case Operator::Root:
        if (x < 0) {
            error_ = kNegativeRoot;
            return;
        }
        result = std::sqrt(x);
        break;
    case Operator::None:
        break;
    }
    // Rounding comes before the finiteness check.
    if (rounding_)
        result = roundHalfEven(result, roundingDigits_);
    if (!std::isfinite(result)) {
        error_ = kOutOfRange;
        return;
    }
    display_ = formatResult(result);
    operator_ = Operator::None;
    displaySelected_ = true;
    entry_.clear();
}

// A successful root finishes, so the earlier pending operation is dropped.
void Calculator::squareRoot()
{
    const Operator before = operator_;
    operator_ = Operator::Root;
    evaluate();
    // A root that could not be taken leaves the pending operation alone.
    if (!error_.isEmpty())
        operator_ = before;
}

void Calculator::reciprocal()
{
    const QString operandBefore = operand_;
    const Operator before = operator_;
    operand_ = QStringLiteral("1");
    operator_ = Operator::Divide;
    evaluate();
    // Division by zero ends the operation, so state stays cleared; an unreadable display keeps
    // Divide pending, so the old operand and operator come back.
    if (!error_.isEmpty() && operator_ != Operator::None) {
        operand_ = operandBefore;
        operator_ = before;
    }
}

void Calculator::clearAll()
{
    error_.clear();
    entry_.clear();
    operand_.clear();
    display_.clear();
    operator_ = Operator::None;
    displaySelected_ = false;
}

void Calculator::clearEntry()
{
    error_.clear();
    entry_.clear();
    display_.clear();
    displaySelected_ = false;
}

void Calculator::cancelOperation()
{
    error_.clear();
    // The display becomes the entry, so further digits append to it.
    entry_ = display_;
    operator_ = Operator::None;
    displaySelected_ = false;
}

void Calculator::memoryClear()
{
    error_.clear();
    memory_.clear();
}

void Calculator::memoryStore()
{
    error_.clear();
    memory_ = display_;
}

void Calculator::memoryRecall()
{
    error_.clear();
    entry_ = memory_;
    showEntry();
}

void Calculator::memoryAdd()
{
    error_.clear();
    double m = 0;
    // An empty memory counts as zero, so M+ also starts a sum.
    if (!memory_.trimmed().isEmpty() && !readNumber(memory_, m))
        return;
    double x = 0;
    if (!readNumber(display_, x))
        return;
    if (!std::isfinite(m + x)) {
        error_ = kOutOfRange;
        return;
    }
    memory_ = formatResult(m + x);
}

void Calculator::userEdited(const QString& text)
{
    error_.clear();
    entry_ = text;
    showEntry();
}

} // namespace corvane
