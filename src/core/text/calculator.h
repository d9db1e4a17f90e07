// Calculator: the state and keys of the text tools' calculator. The display
// shows the number being typed (the entry, cleaned) or the last result; an
// operator key remembers the display as the first operand, "=" applies it.
// A key that cannot do its work (not a number, the root of a negative
// number) leaves everything as it was and explains itself in errorText().
#pragma once

#include <QString>

namespace corvane {

class Calculator
{
public:
    enum class Operator { None, Add, Subtract, Multiply, Divide, Percent, Root };

    static const QString kNotANumber; // followed by the text in quotes
    static const QString kNegativeRoot;
    static const QString kDivisionByZero;
    static const QString kOutOfRange;

    const QString& display() const { return display_; }
    const QString& entry() const { return entry_; }
    const QString& operand() const { return operand_; }
    Operator pendingOperator() const { return operator_; }
    const QString& memory() const { return memory_; }
    // The user typed into the memory field.
    void setMemory(const QString& text) { memory_ = text; }
    // True after an operator or a result: the display text is selected, so
    // that typing replaces it.
    bool displaySelected() const { return displaySelected_; }
    // Why the last key did nothing; empty when it did its work.
    const QString& errorText() const { return error_; }

    // Results rounded to digits decimal places (halves to the even
    // neighbour), or not rounded.
    void setRounding(bool enabled, int digits);
    bool rounding() const { return rounding_; }
    int roundingDigits() const { return roundingDigits_; }

    void digit(int d);
    void decimalComma();
    void changeSign();
    void backspace();
    void setOperator(Operator op);
    void evaluate();
    void squareRoot();
    void reciprocal();
    void clearAll();
    void clearEntry();
    void cancelOperation();
    void memoryClear();
    void memoryStore();
    void memoryRecall();
    void memoryAdd();
    // The user changed the display text by hand: it becomes the entry.
    void userEdited(const QString& text);

    // Digits stay; the first "," or "." becomes ",", later ones go; "-"
    // stays only in front; everything else goes.
    static QString cleanEntry(const QString& entry);
    // The shortest general form with the decimal comma.
    static QString formatResult(double value);
    static double roundHalfEven(double value, int digits);

private:
    void showEntry();
    bool readNumber(const QString& text, double& value);

    QString display_;
    QString entry_;
    QString operand_;
    QString memory_;
    QString error_;
    Operator operator_ = Operator::None;
    bool displaySelected_ = false;
    bool rounding_ = false;
    int roundingDigits_ = 2;
};

} // namespace corvane
