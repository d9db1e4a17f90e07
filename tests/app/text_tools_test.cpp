// The text insertion tools on the operations window, headless: the menu, the
// panels, and the text reaching the name line, a card field and a note.
#include "card_area.h"
#include "catalog/element_table.h"
#include "catalog/session.h"
#include "main_window.h"
#include "operations_window.h"
#include "support/scripted_host.h"
#include "text/signature.h"
#include "text/text_inserter.h"
#include "text_tools.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

class TextToolsTest : public ::testing::Test
{
protected:
    // Each of the six items starts disabled, and gets an object name so that item() can find it
    // with findChild. TextTools is created only after the items exist, so the menu it is handed
    // already holds them. The first test checks that opening the menu re-enables five of them and
    // leaves MenuItem94 off.
    TextToolsTest()
    {
        operations = new OperationsWindow(workspace.session(), opacity, &mainWindow);
        menu = new QMenu(&mainWindow);
        for (const char* name : {"MenuItem88", "MenuItem89", "MenuItem90", "MenuItem91", "MenuItem92", "MenuItem94"}) {
            QAction* item = menu->addAction(QString::fromLatin1(name));
            item->setObjectName(QString::fromLatin1(name));
            item->setEnabled(false);
        }
        tools = new TextTools(workspace, menu, operations, &mainWindow);

        // The card area as the main window builds it, in small.
        nameLine = new QPlainTextEdit(&cardArea);
        nameLine->setObjectName(QStringLiteral("Memo1"));
        phone = new QLineEdit(&cardArea);
        phone->setObjectName(QStringLiteral("LabeledEdit12"));
        buffer = new QPlainTextEdit(&cardArea);
        buffer->setObjectName(QStringLiteral("Memo2"));
        // The buffer takes no focus, like the real one. ACardFieldEnteredReceivesTheText checks
        // that a focus event sent to it still never makes it the target.
        buffer->setFocusPolicy(Qt::NoFocus);
        tools->followCardArea(&cardArea);
    }
    // The destructor body runs before any member is destroyed, so the operations window goes
    // before cardArea and mainWindow. Deleting a QObject also takes it out of its parent's
    // children, so mainWindow does not delete it a second time.
    ~TextToolsTest() override { delete operations; }

    // Searches every descendant of the operations window by object name. A missing widget records
    // a non-fatal failure that names it and returns null.
    template <typename T> T* child(const char* name) const
    {
        T* found = operations->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // QTest::mouseClick presses and releases the button, so its clicked signal fires as it would
    // for a user.
    void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    QAction* item(const char* name) const { return menu->findChild<QAction*>(QString::fromLatin1(name)); }
    // Sends a FocusIn event straight to the widget instead of giving it real focus. TextTools
    // notices the entry without an active window, which keeps the tests headless.
    static void enter(QWidget* widget)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(widget, &in);
    }
    // QPlainTextEdit::textCursor returns a copy, so the moved cursor has to be set back for the
    // caret to change.
    static void caretAt(QPlainTextEdit* memo, int position)
    {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(position);
        memo->setTextCursor(cursor);
    }
    TextInserter& inserter() { return workspace.inserter(); }
    // Returns the first of the five panels not explicitly hidden, or null when all are hidden.
    // Each name missing from the window adds a failure through child().
    QWidget* shownPanel() const
    {
        for (const char* name : {"Panel2", "Panel3", "Panel4", "Panel5", "Panel6"})
            if (!child<QWidget>(name)->isHidden())
                return child<QWidget>(name);
        return nullptr;
    }

    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    QWidget mainWindow;
    QWidget cardArea;
    // The pointers are owned by their Qt parents; only the operations window is deleted by hand.
    OperationsWindow* operations;
    QMenu* menu;
    TextTools* tools;
    QPlainTextEdit* nameLine;
    QLineEdit* phone;
    QPlainTextEdit* buffer;
};

TEST_F(TextToolsTest, TheMenuOffersTheFiveToolsEachOnItsPanel)
{
    EXPECT_FALSE(menu->title().isEmpty());
    const struct
    {
        const char* item;
        const char* panel;
        const char* caption;
        const char* status;
    } cases[] = {
        {"MenuItem88", "Panel2", "Запись даты и времени в текст", ""},
        {"MenuItem89", "Panel6", "Калькулятор", "Расчет на калькуляторе"},
        {"MenuItem90", "Panel3", "Запись суммы прописью", ""},
        {"MenuItem91", "Panel4", "Генерация пароля", "Процесс генерации пароля"},
        {"MenuItem92", "Panel5", "Стандартная подпись", ""},
    };
    // Each item is disabled again before the menu opens, so every round proves that aboutToShow
    // itself turns it back on.
    for (const auto& c : cases) {
        // The main window disables what it does not carry out; opening the menu brings the tools back.
        item(c.item)->setEnabled(false);
        // The menu is never popped up, so the signal that opening it would send is emitted by
        // hand.
        emit menu->aboutToShow();
        ASSERT_TRUE(item(c.item)->isEnabled()) << c.item;
        item(c.item)->trigger();
        EXPECT_TRUE(operations->isVisible()) << c.item;
        EXPECT_EQ(shownPanel(), child<QWidget>(c.panel)) << c.item;
        EXPECT_EQ(operations->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(operations->statusText(), QString::fromUtf8(c.status));
        // The date tool hides the status bar; every other panel has it.
        EXPECT_EQ(child<QStatusBar>("StatusBar1")->isHidden(), QByteArray(c.panel) == "Panel2") << c.item;
    }
    // The entries of other tools are left alone.
    EXPECT_FALSE(item("MenuItem94")->isEnabled());
    // The menu leaves the target as it was.
    EXPECT_EQ(inserter().target(), InsertionTarget::None);
}

TEST_F(TextToolsTest, TheSumInWordsGoesIntoTheNameLineAtTheCaret)
{
    nameLine->setPlainText(QStringLiteral("Счет № 5 на "));
    // "Счет № 5 на " has 12 characters, so the caret sits after its trailing space. The words are
    // then appended right there, with no space added.
    caretAt(nameLine, int(nameLine->toPlainText().size()));
    enter(nameLine);
    EXPECT_EQ(inserter().target(), InsertionTarget::NameLine);
    item("MenuItem90")->trigger();
    // child() searches the operations window, so this Memo1 is the tool's preview of the words,
    // not the card area's name line of the same name. Setting the value refills it at once.
    child<QDoubleSpinBox>("FloatSpinEdit1")->setValue(21.01);
    EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Двадцать один рубль 01 копейка."));
    // SpeedButton3 writes the words at the caret, puts them on the clipboard and closes the
    // window, as the next three checks show.
    click("SpeedButton3");
    EXPECT_EQ(nameLine->toPlainText(), QStringLiteral("Счет № 5 на Двадцать один рубль 01 копейка."));
    EXPECT_EQ(host.clipboard, QStringLiteral("Двадцать один рубль 01 копейка."));
    EXPECT_FALSE(operations->isVisible());

    // The words the user edits are what goes in.
    item("MenuItem90")->trigger();
    // Replacing the preview by hand changes what is inserted. The caret stayed after the first
    // insertion, so the new text lands straight after "копейка.".
    child<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral(" (прописью)"));
    click("SpeedButton3");
    EXPECT_TRUE(nameLine->toPlainText().endsWith(QStringLiteral("копейка. (прописью)")));
}

TEST_F(TextToolsTest, TheCalculatorsResultGoesIntoTheNoteAtItsCaret)
{
    QPlainTextEdit note;
    note.setPlainText(QStringLiteral("Итого:  руб."));
    // In "Итого:  руб." position 7 lies between the two spaces. Inserting "35" there gives "Итого:
    // 35 руб.".
    caretAt(&note, 7);
    tools->setTarget(InsertionTarget::NoteText, &note);
    tools->openTool(TextTools::Tool::Calculator, InsertionTarget::NoteText);
    for (const char* key : {"SpeedButton33", "SpeedButton21", "SpeedButton20", "SpeedButton31", "SpeedButton16",
                            "SpeedButton25", "SpeedButton39"}) // C 2 5 + 1 0 =
        click(key);
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), QStringLiteral("35"));
    click("SpeedButton14");
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Итого: 35 руб."));
    EXPECT_FALSE(operations->isVisible());

    // The calculator keeps its state for the next opening.
    tools->openTool(TextTools::Tool::Calculator);
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), QStringLiteral("35"));
}

TEST_F(TextToolsTest, TheCalculatorDisplayTakesTheKeyboard)
{
    tools->openTool(TextTools::Tool::Calculator);
    auto* display = child<QLineEdit>("Edit1");
    click("SpeedButton33");
    // The display drops the letter as it is typed, leaving "12".
    QTest::keyClicks(display, QStringLiteral("12a"));
    EXPECT_EQ(display->text(), QStringLiteral("12")); // cleaned as typed
    // An operator key selects the current number, so the next digit replaces it: "3" replaces
    // "12", and Return gives 12 + 3 = 15.
    QTest::keyClick(display, Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(display->selectedText(), QStringLiteral("12"));
    QTest::keyClicks(display, QStringLiteral("3"));
    EXPECT_EQ(display->text(), QStringLiteral("3"));
    QTest::keyClick(display, Qt::Key_Return);
    EXPECT_EQ(display->text(), QStringLiteral("15"));

    // The root of a negative number: the display stays and the reason shows.
    click("SpeedButton27"); // sign
    click("SpeedButton34"); // root
    EXPECT_EQ(display->text(), QStringLiteral("-15"));
    EXPECT_FALSE(child<QLabel>("calculatorError")->text().isEmpty());
    click("SpeedButton16");
    EXPECT_TRUE(child<QLabel>("calculatorError")->text().isEmpty());

    // Rounding: the places are open only with "Выполнить".
    EXPECT_FALSE(child<QSpinBox>("SpinEdit5")->isEnabled());
    // The rounding places spin box is enabled only while this radio item is chosen.
    click("RadioGroup3Item1");
    EXPECT_TRUE(child<QSpinBox>("SpinEdit5")->isEnabled());
    child<QSpinBox>("SpinEdit5")->setValue(2);
    // With 2 places, 2 / 3 = 0.666… shows as "0,67", with a comma as the decimal separator.
    for (const char* key : {"SpeedButton33", "SpeedButton21", "SpeedButton28", "SpeedButton24", "SpeedButton39"})
        click(key); // C 2 / 3 =
    EXPECT_EQ(display->text(), QStringLiteral("0,67"));
}

TEST_F(TextToolsTest, ACardFieldEnteredReceivesTheText)
{
    phone->setText(QStringLiteral("Звонок "));
    enter(phone);
    // Entering a card field makes it the target without any explicit setTarget call.
    EXPECT_EQ(inserter().target(), InsertionTarget::CardField);
    tools->openTool(TextTools::Tool::DateTime);
    // Date only, so 15.05.2012 is written with no time after "Звонок ".
    click("RadioGroup1Item1"); // date only
    child<QCalendarWidget>("Calendar1")->setSelectedDate(QDate(2012, 5, 15));
    click("SpeedButton1");
    EXPECT_EQ(phone->text(), QStringLiteral("Звонок 15.05.2012"));

    // The hidden card buffer never becomes the target.
    enter(buffer);
    // Entering the buffer changed nothing, so the phone field is still the target.
    EXPECT_EQ(inserter().target(), InsertionTarget::CardField);

    // A field the user may not edit keeps its text; the clipboard has it.
    phone->setReadOnly(true);
    tools->openTool(TextTools::Tool::DateTime);
    click("SpeedButton1");
    EXPECT_EQ(phone->text(), QStringLiteral("Звонок 15.05.2012"));
    EXPECT_EQ(host.clipboard, QStringLiteral("05.03.2012")); // from now, date only as chosen before
}

TEST_F(TextToolsTest, TheDateToolStartsFromTheFieldItReplaces)
{
    QLineEdit workStart;
    // WorkStart is the target here, and each opening reads its current text to set the calendar
    // and the three time spin boxes.
    tools->setTarget(InsertionTarget::WorkStart, &workStart);
    const struct
    {
        const char* field;
        QDateTime start;
    } cases[] = {
        {"01.02.2003 4:05:06", QDateTime(QDate(2003, 2, 1), QTime(4, 5, 6))},
        {"не дата", host.clock},
        {"", host.clock},
    };
    // A field that parses as "dd.MM.yyyy h:mm:ss" seeds the tool. Text that is not a date, or an
    // empty field, falls back to the host's clock.
    for (const auto& c : cases) {
        workStart.setText(QString::fromUtf8(c.field));
        tools->openTool(TextTools::Tool::DateTime, InsertionTarget::WorkStart);
        EXPECT_EQ(child<QCalendarWidget>("Calendar1")->selectedDate(), c.start.date()) << c.field;
        EXPECT_EQ(child<QSpinBox>("SpinEdit1")->value(), c.start.time().hour()) << c.field;
        EXPECT_EQ(child<QSpinBox>("SpinEdit2")->value(), c.start.time().minute()) << c.field;
        EXPECT_EQ(child<QSpinBox>("SpinEdit3")->value(), c.start.time().second()) << c.field;
        // RadioGroup1Item0 chooses the date and the time, so the whole field text is replaced.
        click("RadioGroup1Item0");
        click("SpeedButton1");
        // The field's text is replaced, in the tool's own form.
        const QDateTime& s = c.start;
        // The tool's form has two spaces and unpadded numbers. The first case gives "01.02.2003
        // 4:5:6".
        EXPECT_EQ(workStart.text(), QStringLiteral("%1  %2:%3:%4")
                                        .arg(s.date().toString(QStringLiteral("dd.MM.yyyy")))
                                        .arg(s.time().hour())
                                        .arg(s.time().minute())
                                        .arg(s.time().second()));
    }

    // Into the events list's start date the window stays open.
    QLineEdit eventsFrom;
    tools->setTarget(InsertionTarget::EventsFrom, &eventsFrom);
    tools->openTool(TextTools::Tool::DateTime, InsertionTarget::EventsFrom);
    click("SpeedButton1");
    // The empty field starts the tool from the clock, so with the same form the text is
    // "05.03.2012  14:7:9". For this target the window stays open after the insertion.
    EXPECT_EQ(eventsFrom.text(), QStringLiteral("05.03.2012  14:7:9"));
    EXPECT_TRUE(operations->isVisible());
}

TEST_F(TextToolsTest, TheSignatureIsOfferedAgainUntilTheCatalogChanges)
{
    QPlainTextEdit note;
    // followFocus registers the note as a NoteText target, and entering it makes it the current
    // one.
    tools->followFocus(&note, InsertionTarget::NoteText);
    enter(&note);
    item("MenuItem92")->trigger();
    auto* memo = child<QPlainTextEdit>("Memo3");
    // No signature is kept yet, so the panel opens with an empty memo.
    EXPECT_EQ(memo->toPlainText(), QString());
    memo->setPlainText(QStringLiteral("С уважением,\nИ. Иванов"));
    // SpeedButton10 inserts the memo's text and keeps it as the signature for the next opening.
    click("SpeedButton10");
    EXPECT_EQ(note.toPlainText(), QStringLiteral("С уважением,\nИ. Иванов"));

    item("MenuItem92")->trigger();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("С уважением,\nИ. Иванов"));
    memo->setPlainText(QStringLiteral("черновик"));
    // The draft is dropped on cancel, so the next opening offers the last inserted signature
    // again.
    click("signatureCancelButton");
    EXPECT_FALSE(operations->isVisible());
    item("MenuItem92")->trigger();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("С уважением,\nИ. Иванов"));

    // Resetting the catalog's table forgets the kept signature, and the memo opens empty.
    workspace.session().catalog().table().reset();
    item("MenuItem92")->trigger();
    EXPECT_EQ(memo->toPlainText(), QString());
}

TEST_F(TextToolsTest, APasswordIsMadeOnOkAndNeverOfferedTwice)
{
    QPlainTextEdit note;
    tools->setTarget(InsertionTarget::NoteText, &note);
    tools->openTool(TextTools::Tool::Password, InsertionTarget::NoteText);
    // With this radio item, a length of 25 yields 25 characters, all digits, as the loop below
    // checks.
    click("RadioGroup2Item2");
    child<QSpinBox>("SpinEdit4")->setValue(25);
    // SpeedButton6 makes a password when none is shown and inserts it.
    click("SpeedButton6");
    const QString first = note.toPlainText();
    EXPECT_EQ(first.size(), 25);
    for (const QChar ch : first)
        EXPECT_TRUE(ch.isDigit());

    tools->openTool(TextTools::Tool::Password, InsertionTarget::NoteText);
    // This Memo2 is the password panel's, found in the operations window. It opens empty, so a
    // password already used is not shown again.
    EXPECT_TRUE(child<QPlainTextEdit>("Memo2")->toPlainText().isEmpty());
    // SpeedButton8 only generates and shows a password. SpeedButton6 then inserts exactly that
    // shown one instead of making another.
    click("SpeedButton8");
    const QString shown = child<QPlainTextEdit>("Memo2")->toPlainText();
    EXPECT_EQ(shown.size(), 25);
    note.clear();
    click("SpeedButton6");
    EXPECT_EQ(note.toPlainText(), shown);
    EXPECT_NE(shown, first);
}

TEST_F(TextToolsTest, WithoutATargetOnlyTheClipboardChanges)
{
    nameLine->setPlainText(QStringLiteral("Имя"));
    // No field was entered, so the words reach only the clipboard and the name line keeps "Имя".
    tools->openTool(TextTools::Tool::SumInWords);
    child<QDoubleSpinBox>("FloatSpinEdit1")->setValue(2);
    click("SpeedButton3");
    EXPECT_EQ(host.clipboard, QStringLiteral("Два рубля 00 копеек."));
    EXPECT_EQ(nameLine->toPlainText(), QStringLiteral("Имя"));
}

TEST_F(TextToolsTest, TheMenuWritesIntoTheFieldLastEnteredAndNeverIntoAStaleOne)
{
    // The events list's date button named its start date; the menu that
    // comes later must not write a sum there.
    QLineEdit eventsFrom;
    // The date button made the events list's start date the target. After the window closes, a
    // later menu use must not write into that field.
    tools->setTarget(InsertionTarget::EventsFrom, &eventsFrom);
    tools->openTool(TextTools::Tool::DateTime, InsertionTarget::EventsFrom);
    click("SpeedButton1");
    const QString date = eventsFrom.text();
    operations->close();

    const struct
    {
        const char* what;
        std::function<void()> before;
        QWidget* receiver; // nothing: the clipboard only
    } cases[] = {
        {"nothing entered yet", [] {}, nullptr},
        {"the phone field entered", [this] { enter(phone); }, phone},
        {"the phone field gone from sight", [this] { phone->hide(); }, nullptr},
        {"the name line entered", [this] { enter(nameLine); }, nameLine},
    };
    for (const auto& c : cases) {
        c.before();
        // A fresh spy for each case. keptOnClipboard is expected exactly once when no field
        // receives the words, and never when one does.
        QSignalSpy told(&inserter(), &TextInserter::keptOnClipboard);
        // Both texts are reset on every round, because an earlier case may have appended the words
        // to one of them.
        phone->setText(QStringLiteral("тел "));
        nameLine->setPlainText(QStringLiteral("имя "));
        nameLine->moveCursor(QTextCursor::End);
        item("MenuItem90")->trigger();
        child<QDoubleSpinBox>("FloatSpinEdit1")->setValue(2);
        click("SpeedButton3");
        const QString words = QStringLiteral("Два рубля 00 копеек.");
        EXPECT_EQ(host.clipboard, words) << c.what;
        EXPECT_EQ(eventsFrom.text(), date) << c.what;
        EXPECT_EQ(phone->text(), c.receiver == phone ? QStringLiteral("тел ") + words : QStringLiteral("тел "))
            << c.what;
        EXPECT_EQ(nameLine->toPlainText(),
                  c.receiver == nameLine ? QStringLiteral("имя ") + words : QStringLiteral("имя "))
            << c.what;
        EXPECT_EQ(told.count(), c.receiver ? 0 : 1) << c.what;
    }
}

TEST_F(TextToolsTest, TheSumIsReadWithAPointOrACommaAndAnythingElseIsTold)
{
    item("MenuItem90")->trigger();
    auto* amount = child<QDoubleSpinBox>("FloatSpinEdit1");
    // The spin box's inner line edit is typed into directly, so text the spin box would reject can
    // still be checked.
    QLineEdit* typed = amount->findChild<QLineEdit*>();
    ASSERT_NE(typed, nullptr);
    auto* message = child<QLabel>("sumError");
    const struct
    {
        const char* text;
        const char* words; // nothing: a message instead
    } cases[] = {
        {"1234.56", "Одна тысяча двести тридцать четыре рубля 56 копеек."},
        {"1234,56", "Одна тысяча двести тридцать четыре рубля 56 копеек."},
        {"abc", nullptr},
        {"21.01", "Двадцать один рубль 01 копейка."},
        {"12,3,4", nullptr},
    };
    for (const auto& c : cases) {
        // Selecting all first makes the keystrokes replace the previous case's text.
        typed->selectAll();
        QTest::keyClicks(typed, QString::fromUtf8(c.text));
        // Whatever was typed stays in the field, valid or not.
        EXPECT_EQ(typed->text(), QString::fromUtf8(c.text)) << c.text;
        if (c.words) {
            EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), QString::fromUtf8(c.words)) << c.text;
            EXPECT_TRUE(message->isHidden()) << c.text;
            EXPECT_TRUE(child<QPushButton>("SpeedButton3")->isEnabled()) << c.text;
        } else {
            // Text that is no sum shows the sumError label in red and disables the insert button.
            // A comma or a point both parse as the decimal separator, but "12,3,4" does not parse.
            EXPECT_FALSE(message->isHidden()) << c.text;
            EXPECT_TRUE(message->text().contains(QStringLiteral("не является суммой"))) << c.text;
            EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(Qt::red));
            EXPECT_FALSE(child<QPushButton>("SpeedButton3")->isEnabled()) << c.text;
        }
    }
}

// With the main window as it is built: the text goes through the name line
// into the element's record.
TEST(TextToolsInMainWindow, TheNameLineCarriesTheInsertedTextIntoTheRecord)
{
    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    window.firstActivation({});
    // PopupMenu10 is the menu that carries the text tool items in the real main window.
    auto* menu = window.findChild<QMenu*>(QStringLiteral("PopupMenu10"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(window.textTools(), nullptr);

    QPlainTextEdit* nameLine = window.cardArea()->nameLine();
    // The focus event makes the name line the target, and the caret is put at the end of its
    // start-up text.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(nameLine, &in);
    QTextCursor cursor = nameLine->textCursor();
    cursor.movePosition(QTextCursor::End);
    nameLine->setTextCursor(cursor);

    menu->findChild<QAction*>(QStringLiteral("MenuItem88"))->trigger();
    window.operationsWindow()->findChild<QAbstractButton*>(QStringLiteral("RadioGroup1Item1"))->click();
    // Date only, so just the date is appended at the caret.
    window.operationsWindow()->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click();

    const Session& session = workspace.session();
    // The text passes from the name line into the selected element's record, and the catalog
    // counts as modified.
    const int record = Catalog::recordOfNode(session.catalog().tree().selected());
    EXPECT_EQ(session.catalog().table()[record].name, QStringLiteral("<Группа>05.03.2012"));
    EXPECT_TRUE(session.catalog().isModified());
}

} // namespace
