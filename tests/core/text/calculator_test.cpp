/*
 * Drives a keypad calculator through press(), which turns each character of a key string into one
 * Calculator call, then checks what the calculator shows and holds: display, entry, first operand,
 * pending operator, memory and error text. Numbers use a comma as the decimal sign, both when
 * typed and when shown. The cases cover results of key sequences, the memory keys, the selected
 * display after an operator or a result, rounding with halves to even, division by zero, keys
 * refused with a message, and the cleaning of text the user types.
 */
#include "support/qt_printers.h"
#include "text/calculator.h"

#include <gtest/gtest.h>

using corvane::Calculator;
using Op = Calculator::Operator;

namespace {

// Presses keys by letter: digits and "," as on the keypad, + - * / % the
// operators, = evaluate, r root, i reciprocal, n sign, b backspace, C clear
// all, E clear entry, X cancel operation, M store, R recall, P memory add,
// Z memory clear.
void press(Calculator& calc, const char* keys)
{
    // Keys are pressed in string order up to the terminating null, so "2+3=" is four presses.
    for (const char* k = keys; *k; ++k) {
        switch (*k) {
        case ',':
            calc.decimalComma();
            break;
        case '+':
            calc.setOperator(Op::Add);
            break;
        case '-':
            calc.setOperator(Op::Subtract);
            break;
        case '*':
            calc.setOperator(Op::Multiply);
            break;
        case '/':
            calc.setOperator(Op::Divide);
            break;
        case '%':
            calc.setOperator(Op::Percent);
            break;
        case '=':
            calc.evaluate();
            break;
        case 'r':
            calc.squareRoot();
            break;
        case 'i':
            calc.reciprocal();
            break;
        case 'n':
            calc.changeSign();
            break;
        case 'b':
            calc.backspace();
            break;
        case 'C':
            calc.clearAll();
            break;
        case 'E':
            calc.clearEntry();
            break;
        case 'X':
            calc.cancelOperation();
            break;
        case 'M':
            calc.memoryStore();
            break;
        case 'R':
            calc.memoryRecall();
            break;
        case 'P':
            calc.memoryAdd();
            break;
        case 'Z':
            calc.memoryClear();
            break;
        default:
            // An ASSERT inside a void helper returns only from press: the remaining keys are
            // skipped and the test is marked failed. A digit key passes its value, so '7' becomes
            // 7.
            ASSERT_TRUE(*k >= '0' && *k <= '9') << *k;
            calc.digit(*k - '0');
        }
    }
}

// One key sequence and the exact text the display must show after it.
struct KeysCase
{
    const char* keys;
    const char* display;
};

TEST(Calculator, KeysGiveTheirResults)
{
    // Traced examples: "2*3=+4=" gives 6, which becomes the first operand of 6+4, so 10. "2+3E4="
    // drops the entry 3, so 2+4 gives 6. "5MC8+R=" stores 5, clears all but keeps memory, then
    // computes 8+5, so 13. "200%15=" shows 30, which is 15 percent of 200.
    const KeysCase cases[] = {
        {"2+3=", "5"},
        {"200%15=", "30"},
        {"2i", "0,5"},
        {"9r", "3"},
        {"2r", "1,4142135623731"},
        {"5-8=", "-3"},
        {"1,5*2=", "3"},
        {"2*3=+4=", "10"}, // a result is the next first operand
        {"2+35", "35"},    // typing after an operator starts a new number
        {"1,,5", "1,5"},   // a second comma is dropped
        {"2n", "-2"},
        {"2nn", "2"},
        {"2n+5=", "3"},
        {"123b", "12"},
        {"2+3C", ""},
        {"2+3E4=", "6"},
        {"2+3X=", "3"}, // no operation left to carry out
        {"8=", "8"},    // "=" without an operator does nothing
        {"5MC8+R=", "13"},
        {"2/3=", "0,666666666666667"},
        {"0,1+0,2=", "0,3"},
    };
    // Each case gets a new calculator so no operand, operator or memory carries over.
    for (const KeysCase& c : cases) {
        Calculator calc;
        press(calc, c.keys);
        EXPECT_EQ(calc.display(), QString::fromUtf8(c.display)) << c.keys;
        // A case must also leave no error text, so a refused key cannot pass just by leaving the
        // expected display.
        EXPECT_TRUE(calc.errorText().isEmpty()) << c.keys << ": " << calc.errorText().toStdString();
    }
}

TEST(Calculator, MemoryKeysKeepTheirOwnNumber)
{
    Calculator calc;
    // 5P adds 5 to an empty memory, C clears all but not the memory, and 3P adds 3, giving 8 while
    // the display still shows 3.
    press(calc, "5PC3P");
    EXPECT_EQ(calc.memory(), QStringLiteral("8")); // an empty memory starts the sum at zero
    // The memory keys leave the entry alone: typing goes on with the number.
    press(calc, "1");
    // The 1 is appended to 3, so adding to memory did not end the entry.
    EXPECT_EQ(calc.display(), QStringLiteral("31"));
    press(calc, "CR");
    EXPECT_EQ(calc.display(), QStringLiteral("8"));
    press(calc, "Z");
    // A cleared memory is an empty string, not "0".
    EXPECT_EQ(calc.memory(), QString());
    // Memory keeps the number in its comma form.
    press(calc, "C1,5M");
    EXPECT_EQ(calc.memory(), QStringLiteral("1,5"));
}

TEST(Calculator, AfterAnOperatorOrAResultTheDisplayIsSelectedAndTheEntryEmpty)
{
    Calculator calc;
    // After an operator the first operand is copied, the entry is emptied and the display is
    // selected, so the next digit replaces the shown number instead of extending it.
    press(calc, "12+");
    EXPECT_TRUE(calc.displaySelected());
    EXPECT_EQ(calc.display(), QStringLiteral("12"));
    EXPECT_EQ(calc.operand(), QStringLiteral("12"));
    EXPECT_EQ(calc.entry(), QString());
    EXPECT_EQ(calc.pendingOperator(), Op::Add);
    press(calc, "3");
    EXPECT_FALSE(calc.displaySelected());
    // Evaluating clears the pending operator and selects the display again.
    press(calc, "=");
    EXPECT_TRUE(calc.displaySelected());
    EXPECT_EQ(calc.pendingOperator(), Op::None);
    EXPECT_EQ(calc.entry(), QString());
}

TEST(Calculator, RoundsToTheChosenPlacesWithHalvesToEven)
{
    // Each case multiplies by 1 or divides so that evaluation rounds a result. Halves go to the
    // even digit: 0,125 gives 0,12, 0,375 gives 0,38, 2,5 gives 2, 3,5 gives 4 and -5/2, which is
    // -2,5, gives -2.
    const struct
    {
        const char* keys;
        int digits;
        const char* display;
    } cases[] = {
        {"2/3=", 2, "0,67"}, {"0,125*1=", 2, "0,12"}, {"0,375*1=", 2, "0,38"}, {"2,5*1=", 0, "2"},
        {"3,5*1=", 0, "4"},  {"5n/2=", 0, "-2"},      {"1/3=", 5, "0,33333"},  {"10/4=", 1, "2,5"},
    };
    for (const auto& c : cases) {
        Calculator calc;
        calc.setRounding(true, c.digits);
        // Rounding is set before the keys, so it applies to the result of "=".
        press(calc, c.keys);
        EXPECT_EQ(calc.display(), QString::fromUtf8(c.display)) << c.keys << " to " << c.digits;
    }
    // With rounding off, the place count of 0 is ignored and 2,5 stays.
    Calculator off;
    off.setRounding(false, 0);
    press(off, "2,5*1=");
    EXPECT_EQ(off.display(), QStringLiteral("2,5"));
}

TEST(Calculator, DivisionByZeroLeavesTheDisplay)
{
    Calculator calc;
    // The division is refused: the display keeps the typed 0, the operator is dropped and the
    // error constant is set.
    press(calc, "7/0=");
    EXPECT_EQ(calc.display(), QStringLiteral("0"));
    EXPECT_EQ(calc.pendingOperator(), Op::None);
    EXPECT_EQ(calc.errorText(), Calculator::kDivisionByZero);
    press(calc, "0i");
    EXPECT_EQ(calc.display(), QStringLiteral("0"));
    // Any following key clears the message.
    press(calc, "5"); // the next key clears the message
    EXPECT_TRUE(calc.errorText().isEmpty());
}

TEST(Calculator, AKeyThatCannotWorkChangesNothingButSaysWhy)
{
    // The root of a negative number: the pending addition survives.
    Calculator calc;
    // 4 is negated to -4 and its root is refused. The display, the first operand 2 and the pending
    // addition all stay, so "=" then computes 2 + -4 = -2.
    press(calc, "2+4nr");
    EXPECT_EQ(calc.errorText(), Calculator::kNegativeRoot);
    EXPECT_EQ(calc.display(), QStringLiteral("-4"));
    EXPECT_EQ(calc.pendingOperator(), Op::Add);
    EXPECT_EQ(calc.operand(), QStringLiteral("2"));
    press(calc, "=");
    EXPECT_EQ(calc.display(), QStringLiteral("-2"));

    // An empty or bare display is no number.
    for (const char* keys : {"2+E=", "2+En=", "2+E,="}) {
        // Each sequence empties the entry after "+" and then evaluates an empty display, a lone
        // sign or a lone comma. The error only has to start with kNotANumber, and the operand and
        // operator must survive.
        Calculator c;
        press(c, keys);
        EXPECT_TRUE(c.errorText().startsWith(Calculator::kNotANumber)) << keys;
        EXPECT_EQ(c.pendingOperator(), Op::Add) << keys;
        EXPECT_EQ(c.operand(), QStringLiteral("2")) << keys;
    }
    Calculator empty;
    // A key on an empty display with no operator is refused the same way and leaves the display
    // empty.
    press(empty, "Ei");
    EXPECT_TRUE(empty.errorText().startsWith(Calculator::kNotANumber));
    EXPECT_EQ(empty.pendingOperator(), Op::None);
    EXPECT_EQ(empty.display(), QString());

    // A result beyond the range of numbers is refused.
    Calculator huge;
    // Both operands are 1 followed by 300 zeros, typed through userEdited; their product, 10^600,
    // is refused while the multiplication stays pending.
    huge.userEdited(QStringLiteral("1") + QString(300, QLatin1Char('0')));
    press(huge, "*");
    huge.userEdited(QStringLiteral("1") + QString(300, QLatin1Char('0')));
    press(huge, "=");
    EXPECT_EQ(huge.errorText(), Calculator::kOutOfRange);
    EXPECT_EQ(huge.pendingOperator(), Op::Multiply);
}

TEST(Calculator, TheUsersTypingIsCleanedBeforeItIsShown)
{
    const struct
    {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"12a3", "123"}, {"1.2.3", "1,23"}, {"1,2.3", "1,23"}, {"-1-2", "-12"},
        {"--1", "-1"},   {"a-1", "1"},      {",5", ",5"},      {"1 000", "1000"},
    };
    // Cleaning keeps digits and the first separator, turned into a comma, so "1.2.3" becomes
    // "1,23". A minus is kept only as the first typed character: "-1-2" becomes "-12", while "a-1"
    // becomes "1". Letters and spaces are dropped, and ",5" keeps no leading zero.
    for (const auto& c : cases) {
        Calculator calc;
        calc.userEdited(QString::fromUtf8(c.typed));
        EXPECT_EQ(calc.display(), QString::fromUtf8(c.shown)) << c.typed;
        // The entry holds the raw typed text; only the display is cleaned.
        EXPECT_EQ(calc.entry(), QString::fromUtf8(c.typed)) << c.typed;
    }
    Calculator calc;
    // Typed "1.5" is read as 1,5, so 1,5*2 shows 3.
    calc.userEdited(QStringLiteral("1.5"));
    press(calc, "*2=");
    EXPECT_EQ(calc.display(), QStringLiteral("3"));
}

} // namespace
