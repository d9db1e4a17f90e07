// The operations and attachment windows, headless: panels, captions, the
// modal message and question panels, the access code dialog, the code prompt
// and the shared transparency.
#include "about_panel.h"
#include "access_code_panel.h"
#include "attachment_window.h"
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "desktop_host.h"
#include "operations_window.h"
#include "platform/paths.h"
#include "storage/catalog_lifecycle.h"
#include "storage/checkpoints.h"
#include "window_opacity.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Fixture that builds a hidden operations window parented to a plain main window and registers
// both with the desktop host, so dialogs that the session raises through its Host reach this
// window. The session takes the host by reference, so the host must be declared before it. The
// window takes both the session and the shared opacity, so they must exist before the constructor
// body runs.
class OperationsWindowTest : public ::testing::Test
{
protected:
    OperationsWindowTest()
    {
        // Members are initialised before this body runs, so the session and the opacity exist
        // here; the Qt parent link makes mainWindow delete the window.
        operations = new OperationsWindow(session, opacity, &mainWindow);
        // Without this registration, showInformation, showWarning and ask on the host would have
        // no window to show their panels in.
        host.setWindows(&mainWindow, operations);
    }

    // Looks a named descendant up anywhere under the operations window. ASSERT_* needs a void
    // function, so a missing child is recorded as a non-fatal failure carrying its name, and null
    // is returned.
    template <typename T> T* child(const QString& name) const
    {
        T* found = operations->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* field(const char* name) const { return child<QLineEdit>(QString::fromLatin1(name)); }
    // Both checks compare the colour AccessCodePanel::fieldColour reports for the field: red marks
    // a field the dialog rejected on Ok, and white marks one it accepts or that was edited since.
    bool isRed(const char* name) const { return AccessCodePanel::fieldColour(field(name)) == QColor(Qt::red); }
    bool isWhite(const char* name) const { return AccessCodePanel::fieldColour(field(name)) == QColor(Qt::white); }

    void clickOk(const QString& panel) { QTest::mouseClick(okButton(panel), Qt::LeftButton); }
    // Each panel has its own button named okButton, so the lookup is scoped to the named panel
    // rather than the whole window.
    QPushButton* okButton(const QString& panel) const
    {
        return child<QWidget>(panel)->findChild<QPushButton*>(QStringLiteral("okButton"));
    }

    // QTest's key clicks know only ASCII; codes are typed as the keyboard
    // delivers them, one key event per character.
    static void type(QWidget* widget, const QString& text)
    {
        for (const QChar ch : text) {
            // The key code is left unknown and the character travels as the event text, which is
            // what a line edit inserts; only presses are sent.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(widget, &press);
        }
    }

    // Runs step once the modal loop of the window is running.
    static void whenShown(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

    DesktopHost host;
    Session session{host};
    WindowOpacity opacity;
    // Members are destroyed in reverse order, so mainWindow and the window it owns go before the
    // opacity, session and host they refer to.
    QWidget mainWindow;
    OperationsWindow* operations; // owned by mainWindow
};

// objectName and the captions are compared verbatim. The empty state is reached by showing one
// panel and then calling hideAllPanels, so it has something to undo.
TEST_F(OperationsWindowTest, EveryPanelStartsFromAnEmptyWindowCaptionedCorvane)
{
    EXPECT_EQ(operations->objectName(), QStringLiteral("TForm3"));
    EXPECT_EQ(operations->windowTitle(), QStringLiteral("Выполнение операций"));
    EXPECT_TRUE(operations->isWindow());
    EXPECT_EQ(operations->parentWidget(), &mainWindow);
    EXPECT_FALSE(operations->isVisible());

    // The About panel is shown first so that hideAllPanels has a visible panel, a caption and a
    // focus to clear.
    operations->showAbout();
    operations->hideAllPanels();
    EXPECT_EQ(operations->windowTitle(), QStringLiteral("Corvane"));
    for (const char* panel : {"Panel15", "Panel16", "Panel18", "Panel20", "Panel21"})
        EXPECT_TRUE(child<QWidget>(QString::fromLatin1(panel))->isHidden()) << panel;
    // Once every panel is hidden, no child may keep the keyboard focus.
    EXPECT_EQ(operations->focusWidget(), nullptr);

    // Showing one panel after another leaves only the last one visible.
    operations->showAccessCodeDialog();
    // The access code panel (Panel15) is replaced by the About panel (Panel18), not shown
    // alongside it.
    operations->showAbout();
    EXPECT_TRUE(child<QWidget>(QStringLiteral("Panel15"))->isHidden());
    EXPECT_TRUE(child<QWidget>(QStringLiteral("Panel18"))->isVisible());
}

// The About panel is modeless: showAbout returns at once and the window stays visible until its Ok
// is clicked.
TEST_F(OperationsWindowTest, AboutPanelShowsTheProgramAndItsDescription)
{
    operations->showAbout();
    EXPECT_TRUE(operations->isVisible());
    EXPECT_EQ(operations->windowModality(), Qt::NonModal);
    EXPECT_EQ(operations->windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(operations->statusText(), QStringLiteral("Информация о программе"));
    EXPECT_TRUE(child<QWidget>(QStringLiteral("Panel18"))->isVisible());
    EXPECT_EQ(child<QLabel>(QStringLiteral("aboutTitle"))->text(),
              QStringLiteral("Система универсального учета клиентов\nCorvane 2.01 "));
    EXPECT_FALSE(child<QLabel>(QStringLiteral("aboutPicture"))->pixmap().isNull());

    auto* memo = child<QPlainTextEdit>(QStringLiteral("aboutMemo"));
    EXPECT_TRUE(memo->isReadOnly());
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    // ASSERT first, so the indexed reads below stay within the list. Seventeen pieces also show
    // the memo holds the description lines joined by newlines with no trailing newline, which
    // would add an empty eighteenth piece.
    ASSERT_EQ(lines.size(), 17);
    // The whole memo must equal AboutPanel::kDescription line for line; the three spot checks
    // below pin individual lines independently of that constant.
    EXPECT_EQ(lines, AboutPanel::kDescription);
    EXPECT_EQ(lines.first(), QStringLiteral("    Система обеспечивает регистрацию клиентов с "));
    EXPECT_EQ(lines[5], QStringLiteral("клиентами и группами клиентов. "));
    EXPECT_EQ(lines.last(), QStringLiteral("в производственных, так и в домашних условиях."));

    // Ok on the About panel hides the whole window.
    clickOk(QStringLiteral("Panel18"));
    EXPECT_FALSE(operations->isVisible());
}

// Both message panels run the same check: the call blocks in a modal loop, the queued step reads
// the panel while it is up and clicks Ok, and only then does the call return.
TEST_F(OperationsWindowTest, MessagePanelsAreModalAndReturnAfterOk)
{
    struct Case
    {
        const char* panel;
        const char* heading;
        // Adapts showInformation and showWarning to one signature so that both cases go through
        // the same loop.
        std::function<void(Host&, const QString&)> show;
    };
    // The headings are compared byte for byte, trailing space included.
    const Case cases[] = {
        {"Panel20", "Информационнонное сообщение ",
         [](Host& h, const QString& t) {
             h.showInformation(t);
         }},
        {"Panel21", "Предупреждающее сообщение ",
         [](Host& h, const QString& t) {
             h.showWarning(t);
         }},
    };
    for (const Case& c : cases) {
        const QString panel = QString::fromLatin1(c.panel);
        QString heading, text;
        // These start at values the expectations reject, so the test fails if the queued step
        // never ran.
        Qt::WindowModality modality = Qt::NonModal;
        bool otherPanelShown = true;
        // The step is queued before the blocking call below; the zero-delay timer fires inside
        // that call's modal loop, and its Ok click is what lets the call return.
        whenShown([&] {
            QWidget* shown = child<QWidget>(panel);
            // The panel's first label is its heading and its second is the message text.
            heading = shown->findChildren<QLabel*>().value(0)->text();
            text = shown->findChildren<QLabel*>().value(1)->text();
            modality = operations->windowModality();
            otherPanelShown = !child<QWidget>(QStringLiteral("Panel18"))->isHidden();
            clickOk(panel);
        });
        // The About panel is shown first, so that otherPanelShown proves the message panel hid it.
        operations->showAbout();
        // The text carries CR LF; the panel shows it with a bare LF, as the expectation on the
        // text below requires.
        c.show(host, QStringLiteral("Файл сохранен\r\nв папке"));
        EXPECT_EQ(heading, QString::fromUtf8(c.heading)) << c.panel;
        EXPECT_EQ(text, QStringLiteral("Файл сохранен\nв папке")) << c.panel;
        EXPECT_EQ(modality, Qt::ApplicationModal) << c.panel;
        EXPECT_FALSE(otherPanelShown) << c.panel;
        EXPECT_FALSE(operations->isVisible()) << c.panel;
        // Modality is reset after the message, so modeless panels shown later do not inherit
        // ApplicationModal.
        EXPECT_EQ(operations->windowModality(), Qt::NonModal) << c.panel;
    }
}

// ask returns the index of the checked item when Ok is pressed, or -1 when the window is closed
// another way, even after an item was clicked.
TEST_F(OperationsWindowTest, QuestionReturnsTheChosenItemAndMinusOneWhenClosed)
{
    const Question saveQuestion{QStringLiteral("Panel23"),
                                QStringLiteral("Данные каталога \r\n\"Клиенты\"\r\nбыли изменены"),
                                {QStringLiteral("Сохранить измененные данные в этом же файле"),
                                 QStringLiteral("Сохранить измененные данные в другом файле"),
                                 QStringLiteral("Не сохранять измененные данные"), QStringLiteral("Отмена действия")}};
    const Question existsQuestion{QStringLiteral("Panel24"),
                                  QStringLiteral("Файл с таким именем: \r\n\"a\"\r\nуже существует"),
                                  {QStringLiteral("Перезаписать файл "), QStringLiteral("Отмена действия")}};
    // The fourth field is the preselected item; the other questions leave it out, and their
    // Ok-only case expects item 0.
    const Question keyQuestion{
        QStringLiteral("PanelMatchKey"),
        QStringLiteral("Как сопоставлять?"),
        {QStringLiteral("Не сопоставлять"), QStringLiteral("По коду"), QStringLiteral("По e-mail")},
        2};
    struct Case
    {
        const Question* question;
        int click;  // item to click before "Ok"; -1 keeps the preselection
        bool viaOk; // false closes the window through its frame
        int expected;
    };
    // A click followed by Ok returns the clicked index, Ok alone returns the preselection, and
    // closing returns -1 whatever was clicked.
    const Case cases[] = {
        {&saveQuestion, 2, true, 2},
        {&saveQuestion, -1, true, 0},
        {&saveQuestion, 3, false, -1},
        {&existsQuestion, 1, true, 1},
        {&existsQuestion, -1, false, -1},
        // A question that offers another item than the first: "Ok" takes it.
        {&keyQuestion, -1, true, 2},
        {&keyQuestion, 0, true, 0},
    };
    for (const Case& c : cases) {
        const QString panelName = c.question->panel;
        // The group name is "RadioGroup" plus the panel name minus its first five characters:
        // "Panel23" gives "RadioGroup23" and "PanelMatchKey" gives "RadioGroupMatchKey".
        const QString groupName = QStringLiteral("RadioGroup") + panelName.mid(5);
        QString text, groupTitle;
        QStringList items;
        bool offeredPreselected = false;
        whenShown([&] {
            auto* panel = child<QWidget>(panelName);
            text = panel->findChild<QLabel*>()->text();
            auto* group = panel->findChild<QGroupBox*>(groupName);
            ASSERT_NE(group, nullptr);
            groupTitle = group->title();
            const QList<QRadioButton*> radios = group->findChildren<QRadioButton*>();
            for (QRadioButton* radio : radios)
                items << radio->text();
            // This is read before any click, so it checks what the panel offers on opening: as
            // many radios as items, with the one at the preselected index checked.
            offeredPreselected =
                radios.size() == c.question->items.size() && radios.value(c.question->preselected)->isChecked();
            if (c.click >= 0)
                QTest::mouseClick(radios.value(c.click), Qt::LeftButton, {}, QPoint(5, 5));
            if (c.viaOk)
                clickOk(panelName);
            else
                operations->close();
        });
        // ask blocks until the queued step presses Ok or closes the window.
        EXPECT_EQ(host.ask(*c.question), c.expected) << panelName.toStdString() << " click " << c.click;
        // The question text is shown with CR LF turned into LF.
        EXPECT_EQ(text, QString(c.question->text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_EQ(groupTitle, QStringLiteral("Выберите действие"));
        EXPECT_EQ(items, c.question->items);
        EXPECT_TRUE(offeredPreselected);
        EXPECT_FALSE(operations->isVisible());
    }
}

// With the default code in force there is no user code to confirm, so the active code field
// (LabeledEdit9) is disabled.
TEST_F(OperationsWindowTest, AccessCodeDialogWithTheDefaultCodeInForce)
{
    ASSERT_TRUE(session.hasDefaultCode());
    operations->showAccessCodeDialog();
    EXPECT_EQ(operations->windowTitle(), QStringLiteral("Шифрование"));
    EXPECT_EQ(operations->statusText(), QStringLiteral("Ввод кода шифрации"));
    EXPECT_EQ(operations->windowModality(), Qt::NonModal);
    EXPECT_FALSE(field("LabeledEdit9")->isEnabled());
    for (const char* name : {"LabeledEdit9", "LabeledEdit10", "LabeledEdit11"}) {
        EXPECT_EQ(field(name)->echoMode(), QLineEdit::Password) << name;
        EXPECT_TRUE(isWhite(name)) << name;
    }

    // "Ключ" and "Клюв" differ only in their last letter, so the two new codes do not match.
    type(field("LabeledEdit10"), QStringLiteral("Ключ"));
    type(field("LabeledEdit11"), QStringLiteral("Клюв"));
    clickOk(QStringLiteral("Panel15"));
    // On a mismatch both new code fields turn red, the window stays open, and neither the code nor
    // the modified mark changes.
    EXPECT_TRUE(isRed("LabeledEdit10"));
    EXPECT_TRUE(isRed("LabeledEdit11"));
    EXPECT_TRUE(operations->isVisible());
    EXPECT_TRUE(session.hasDefaultCode());
    EXPECT_FALSE(session.catalog().isModified());

    // Typing whitens only the field typed into.
    QTest::keyClick(field("LabeledEdit11"), Qt::Key_Backspace);
    type(field("LabeledEdit11"), QStringLiteral("ч"));
    EXPECT_TRUE(isWhite("LabeledEdit11"));
    // LabeledEdit10 stays red until it is typed in or Ok is pressed again.
    EXPECT_TRUE(isRed("LabeledEdit10"));

    // The codes now match, so Ok applies "Ключ" and hides the window.
    clickOk(QStringLiteral("Panel15"));
    EXPECT_EQ(session.accessCode(), QStringLiteral("Ключ"));
    EXPECT_FALSE(operations->isVisible());
    // The file keeps its old code until saved: closing must ask.
    EXPECT_TRUE(session.catalog().isModified());
}

// Once a user code is in force, the dialog asks for it in LabeledEdit9, which is now enabled.
TEST_F(OperationsWindowTest, AccessCodeDialogWithACodeOfTheUsersInForce)
{
    session.setAccessCode(QStringLiteral("Ключ"));
    operations->showAccessCodeDialog();
    EXPECT_TRUE(field("LabeledEdit9")->isEnabled());

    // "Клю" is only a prefix of the active code, so it is rejected. The empty new code fields are
    // not flagged.
    type(field("LabeledEdit9"), QStringLiteral("Клю"));
    clickOk(QStringLiteral("Panel15"));
    EXPECT_TRUE(isRed("LabeledEdit9"));
    EXPECT_TRUE(isWhite("LabeledEdit10"));
    EXPECT_TRUE(operations->isVisible());
    EXPECT_EQ(session.accessCode(), QStringLiteral("Ключ"));

    // "Отмена" changes nothing; shown again, the fields are white and keep
    // what they held.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_FALSE(operations->isVisible());
    // Shown again, the red marks are cleared but the fields keep their text: "Клю" is still there,
    // and typing appends to it.
    operations->showAccessCodeDialog();
    EXPECT_TRUE(isWhite("LabeledEdit9"));
    EXPECT_EQ(field("LabeledEdit9")->text(), QStringLiteral("Клю"));

    // The right active code and empty new codes bring back the default code.
    type(field("LabeledEdit9"), QStringLiteral("ч"));
    clickOk(QStringLiteral("Panel15"));
    EXPECT_TRUE(session.hasDefaultCode());
    EXPECT_EQ(session.accessCode(), paths::defaultAccessCode());
    EXPECT_FALSE(operations->isVisible());
    // The file is still enciphered with the old code until it is saved.
    EXPECT_TRUE(session.catalog().isModified());
}

// The protected-format check box mirrors the session's protection on each showing, and accepting
// the dialog clears all three code fields.
TEST_F(OperationsWindowTest, ProtectedFormatChoiceFollowsTheCatalogAndLeavesNoCodeBehind)
{
    operations->showAccessCodeDialog();
    auto* protect = child<QCheckBox>(QStringLiteral("protectedFormatCheck"));
    EXPECT_FALSE(protect->isChecked());
    // The check box must carry an accessible name and a visible explanation.
    EXPECT_FALSE(protect->accessibleName().isEmpty());
    EXPECT_FALSE(child<QLabel>(QStringLiteral("protectionExplanation"))->text().isEmpty());

    type(field("LabeledEdit10"), QStringLiteral("Тайна-2026!"));
    type(field("LabeledEdit11"), QStringLiteral("Тайна-2026!"));
    QTest::mouseClick(protect, Qt::LeftButton, {}, QPoint(4, protect->height() / 2));
    ASSERT_TRUE(protect->isChecked());
    clickOk(QStringLiteral("Panel15"));
    // Ok with matching new codes and the box ticked makes the session protected.
    EXPECT_TRUE(session.isProtected());
    EXPECT_FALSE(operations->isVisible());
    // After Ok, no code typed into the dialog remains in any of its fields.
    for (const char* name : {"LabeledEdit9", "LabeledEdit10", "LabeledEdit11"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    // The caption advertises the protection.
    EXPECT_TRUE(session.caption().contains(QStringLiteral("надёжная защита")));

    // Shown again for the protected catalog: the choice is set, and the
    // active code is checked against the key.
    operations->showAccessCodeDialog();
    EXPECT_TRUE(protect->isChecked());
    EXPECT_TRUE(field("LabeledEdit9")->isEnabled());
    // Unticking the box does nothing until Ok is accepted, so the rejected Ok below leaves the
    // session protected.
    QTest::mouseClick(protect, Qt::LeftButton, {}, QPoint(4, protect->height() / 2));
    // "Тайна-2026" lacks the final "!" of the active code, so LabeledEdit9 turns red.
    type(field("LabeledEdit9"), QStringLiteral("Тайна-2026"));
    clickOk(QStringLiteral("Panel15"));
    EXPECT_TRUE(isRed("LabeledEdit9"));
    EXPECT_TRUE(session.isProtected());
    // Appending "!" completes the active code. With the box unticked and the new code "abc", Ok
    // drops the protection and sets "abc".
    type(field("LabeledEdit9"), QStringLiteral("!"));
    type(field("LabeledEdit10"), QStringLiteral("abc"));
    type(field("LabeledEdit11"), QStringLiteral("abc"));
    clickOk(QStringLiteral("Panel15"));
    EXPECT_FALSE(session.isProtected());
    EXPECT_EQ(session.accessCode(), QStringLiteral("abc"));
    operations->showAccessCodeDialog();
    EXPECT_FALSE(protect->isChecked());
}

// Both windows take the same WindowOpacity. A bar value v corresponds to alpha v*25, and a
// window's opacity is alpha/255.
TEST_F(OperationsWindowTest, TransparencyBarsShareOneAlphaButMoveOnlyTheirOwnWindow)
{
    // This window is parented to mainWindow, which deletes it.
    auto* attachments = new AttachmentWindow(session, opacity, &mainWindow);
    EXPECT_EQ(attachments->objectName(), QStringLiteral("TForm2"));
    EXPECT_EQ(attachments->windowTitle(), QStringLiteral("Просмотр вложений"));
    EXPECT_FALSE(attachments->isVisible());

    auto* operationsBar = operations->findChild<QSlider*>(QStringLiteral("TrackBar2"));
    auto* attachmentBar =
        attachments->findChild<QWidget*>(QStringLiteral("Panel1"))->findChild<QSlider*>(QStringLiteral("TrackBar1"));
    ASSERT_NE(operationsBar, nullptr);
    ASSERT_NE(attachmentBar, nullptr);
    for (QSlider* bar : {operationsBar, attachmentBar}) {
        EXPECT_EQ(bar->minimum(), 1);
        EXPECT_EQ(bar->maximum(), 10);
        EXPECT_EQ(bar->value(), 8); // 220 / 25
    }
    EXPECT_DOUBLE_EQ(operations->windowOpacity(), 220 / 255.0);
    EXPECT_DOUBLE_EQ(attachments->windowOpacity(), 220 / 255.0);

    // Value 6 gives shared alpha 150, but only the window whose bar moved takes on the new
    // opacity.
    operationsBar->setValue(6);
    EXPECT_EQ(opacity.sharedAlpha(), 150);
    EXPECT_NEAR(operations->windowOpacity(), 150 / 255.0, 1e-6);
    EXPECT_NEAR(attachments->windowOpacity(), 220 / 255.0, 1e-6);

    // The bar already holds 8, and a QSlider emits valueChanged only on a change, so it first
    // moves to 7 to make the step to 8 count: 8*25 = 200.
    attachmentBar->setValue(7);
    attachmentBar->setValue(8);
    EXPECT_EQ(opacity.sharedAlpha(), 200);
    EXPECT_NEAR(attachments->windowOpacity(), 200 / 255.0, 1e-6);
    EXPECT_NEAR(operations->windowOpacity(), 150 / 255.0, 1e-6);

    // 10 is the maximum, giving 250.
    attachmentBar->setValue(10);
    EXPECT_EQ(opacity.sharedAlpha(), 250);

    // A window made afterwards starts from the shared value.
    OperationsWindow later(session, opacity, &mainWindow);
    EXPECT_EQ(later.findChild<QSlider*>(QStringLiteral("TrackBar2"))->value(), 10);
    EXPECT_NEAR(later.windowOpacity(), 250 / 255.0, 1e-6);
}

// Adds a temporary folder and a catalog path inside it for the code prompt tests; the folder is
// removed with the fixture.
class CodePromptTest : public OperationsWindowTest
{
protected:
    void SetUp() override
    {
        // SetUp returns void, so ASSERT can stop the test here if no temporary folder could be
        // made.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Клиенты.crvn"));
    }

    // Saves the start-up catalog under a code, with the root renamed so that
    // opening it is visible.
    void saveCatalog(const QString& code)
    {
        session.buildStartupCatalog();
        TreeNode* root = session.catalog().tree().firstRoot();
        session.catalog().recordOf(root).name = QStringLiteral("Клиенты 2012");
        session.setAccessCode(code);
        // The catalog is written under the code just set.
        session.saveCatalogFile(path, StreamRange::Tree);
        // The in-memory root name and code are put back afterwards, so the root's text later shows
        // whether the file was really read.
        session.catalog().recordOf(root).name = QStringLiteral("<Группа>");
        session.setAccessCode(QString());
    }
    void typeAndPressEnter(const QString& code)
    {
        type(field("LabeledEdit12"), code);
        QTest::keyClick(field("LabeledEdit12"), Qt::Key_Return);
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(CodePromptTest, WrongCodeAsksAgainAndTheRightCodeOpensTheWaitingFile)
{
    saveCatalog(QStringLiteral("Тайна"));
    operations->showAbout();
    // The file is enciphered with a code other than the one in force, so the open fails and leaves
    // the file waiting for the code prompt.
    EXPECT_FALSE(session.openCatalogFile(path));

    EXPECT_TRUE(operations->isVisible());
    EXPECT_EQ(operations->windowModality(), Qt::NonModal);
    EXPECT_EQ(operations->windowTitle(), QStringLiteral("Шифрование"));
    EXPECT_EQ(operations->statusText(), QStringLiteral("Ввод кода шифрации"));
    EXPECT_TRUE(child<QWidget>(QStringLiteral("Panel18"))->isHidden());
    EXPECT_TRUE(field("LabeledEdit12")->text().isEmpty());
    EXPECT_EQ(field("LabeledEdit12")->echoMode(), QLineEdit::Password);
    // The prompt replaces the About panel, is modeless, starts empty and takes the focus.
    EXPECT_EQ(operations->focusWidget(), field("LabeledEdit12"));

    // A wrong code clears the field and keeps the file waiting; the tree in memory is untouched.
    typeAndPressEnter(QStringLiteral("Тайн"));
    EXPECT_TRUE(operations->isVisible());
    EXPECT_TRUE(field("LabeledEdit12")->text().isEmpty());
    EXPECT_EQ(session.fileWaitingForCode(), path);
    EXPECT_EQ(session.catalog().tree().firstRoot()->text(), QStringLiteral("<Группа>"));

    // The right code opens the waiting file, adopts its code and clears the wait.
    typeAndPressEnter(QStringLiteral("Тайна"));
    EXPECT_FALSE(operations->isVisible());
    EXPECT_TRUE(session.fileWaitingForCode().isEmpty());
    EXPECT_EQ(session.accessCode(), QStringLiteral("Тайна"));
    EXPECT_EQ(session.catalog().tree().firstRoot()->text(), QStringLiteral("Клиенты 2012"));
}

TEST_F(CodePromptTest, CancelLeavesTheFileUnopenedAndAFailedOpenIsReported)
{
    saveCatalog(QStringLiteral("Тайна"));

    // Cancel on the prompt drops the waiting file and leaves the default code in force.
    EXPECT_FALSE(session.openCatalogFile(path));
    QTest::mouseClick(
        child<QWidget>(QStringLiteral("Panel16"))->findChild<QPushButton*>(QStringLiteral("cancelButton")),
        Qt::LeftButton);
    EXPECT_FALSE(operations->isVisible());
    EXPECT_TRUE(session.fileWaitingForCode().isEmpty());
    EXPECT_TRUE(session.hasDefaultCode());

    // The waiting file vanishes before the code is given: the error goes to
    // the shell instead of escaping the event handler.
    QSignalSpy failures(operations, &OperationsWindow::commandFailed);
    EXPECT_FALSE(session.openCatalogFile(path));
    // The file is removed while it waits, so the read triggered by Ok fails, and exactly one
    // failure naming the path is expected.
    ASSERT_TRUE(QFile::remove(path));
    clickOk(QStringLiteral("Panel16"));
    ASSERT_EQ(failures.count(), 1);
    EXPECT_TRUE(failures.at(0).at(0).toString().contains(path));
    EXPECT_FALSE(operations->isVisible());
}

// The code prompt in front of a real open: whatever the user does with it,
// the catalog, its name, its modified mark and the code in force only change
// once the file has been read.
class CodePromptOpenTest : public CodePromptTest
{
protected:
    // Sets up the state the open must not disturb: a named catalog, a current file "мой.crvn", a
    // modified mark and the code "мой код". The caption shows the file's base name, as the
    // expected captions show.
    CodePromptOpenTest()
    {
        // The work folders are prepared before any open that goes through the lifecycle.
        checkpoints.prepareWorkFolders();
        session.buildStartupCatalog();
        session.catalog().recordOf(session.catalog().tree().firstRoot()).name = QStringLiteral("Мой каталог");
        session.showElement();
        session.setCurrentFile(dir.filePath(QStringLiteral("мой.crvn")));
        session.catalog().markModified();
        session.setAccessCode(QStringLiteral("мой код"));
    }
    void expectAsBefore()
    {
        EXPECT_EQ(session.caption(), QStringLiteral("Corvane 2.01 (мой)"));
        EXPECT_TRUE(session.catalog().isModified());
        EXPECT_EQ(session.accessCode(), QStringLiteral("мой код"));
        EXPECT_EQ(session.catalog().tree().nodeCount(), 1);
        EXPECT_EQ(session.catalog().tree().firstRoot()->text(), QStringLiteral("Мой каталог"));
    }
    QLabel* message() const { return child<QLabel>(QStringLiteral("codePromptMessage")); }

    // Each of these takes those declared before it, so the order of declaration is the order of
    // construction.
    Checkpoints checkpoints{session};
    TreeEditor editor{session, checkpoints};
    CatalogLifecycle lifecycle{session, checkpoints, editor};
};

TEST_F(CodePromptOpenTest, CancelOrClosingThePromptLeavesTheProgramAsBeforeTheOpen)
{
    // Inside saveCatalog the session's own state is set anew; save with a
    // session of its own instead.
    {
        // This host and session live only in this block and are destroyed once the file is
        // written.
        DesktopHost otherHost;
        Session other(otherHost);
        other.buildStartupCatalog();
        other.catalog().recordOf(other.catalog().tree().firstRoot()).name = QStringLiteral("Клиенты 2012");
        other.setAccessCode(QStringLiteral("Тайна"));
        other.saveCatalogFile(path, StreamRange::Tree);
    }
    for (const bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "window closed" : "Отмена");
        // The file's code is not "мой код", so the open through the lifecycle stops at the code
        // prompt.
        lifecycle.openFiles({path});
        ASSERT_TRUE(operations->isVisible());
        EXPECT_TRUE(child<QWidget>(QStringLiteral("Panel16"))->isVisible());
        EXPECT_TRUE(child<QLabel>(QStringLiteral("codePromptFile"))->text().contains(QStringLiteral("Клиенты.crvn")));
        EXPECT_TRUE(message()->isHidden());
        expectAsBefore();

        // A wrong code says so and asks again.
        typeAndPressEnter(QStringLiteral("не тот"));
        // QTRY_VERIFY keeps running the event loop until the check holds, so rejection handling
        // that is queued rather than done at once still counts.
        QTRY_VERIFY(operations->isVisible());
        EXPECT_TRUE(message()->isVisible());
        EXPECT_EQ(message()->text(), QStringLiteral("Неверный код доступа или файл не является каталогом Corvane"));
        expectAsBefore();

        if (byClosing)
            operations->close();
        else
            QTest::mouseClick(
                child<QWidget>(QStringLiteral("Panel16"))->findChild<QPushButton*>(QStringLiteral("cancelButton")),
                Qt::LeftButton);
        // The wait is cleared on cancelling or closing, possibly through the event loop, hence the
        // polling check.
        QTRY_VERIFY(session.fileWaitingForCode().isEmpty());
        EXPECT_FALSE(operations->isVisible());
        expectAsBefore();
    }

    // The right code brings the file in, and only then names the catalog.
    lifecycle.openFiles({path});
    typeAndPressEnter(QStringLiteral("Тайна"));
    QTRY_VERIFY(session.fileWaitingForCode().isEmpty());
    EXPECT_EQ(session.catalog().tree().firstRoot()->text(), QStringLiteral("Клиенты 2012"));
    // The caption takes the name of the file just read.
    EXPECT_EQ(session.caption(), QStringLiteral("Corvane 2.01 (Клиенты)"));
    EXPECT_EQ(session.accessCode(), QStringLiteral("Тайна"));
}

} // namespace

namespace {

// The key goes to the focused widget when there is one, since that is where a keyboard delivers
// it, and otherwise to the window.
void pressEscape(QWidget* window)
{
    QWidget* focused = window->focusWidget();
    QTest::keyClick(focused ? focused : window, Qt::Key_Escape);
}

// Escape does what each panel's "Отмена" (or its one "Ok") does; a modal
// panel that ignored it would never return, so the step falls back to the
// panel's own button and the test fails on the answer instead.
TEST_F(OperationsWindowTest, EscapeClosesEveryPanelAsItsCancelWould)
{
    // Item 0, "save", is the default preselection, so an Escape that merely accepted the panel
    // would return 0 instead of -1.
    const Question question{QStringLiteral("Panel22"),
                            QStringLiteral("Данные каталога \r\n\"Новый\"\r\nбыли изменены"),
                            {QStringLiteral("Сохранить измененные данные"),
                             QStringLiteral("Не сохранять измененные данные"), QStringLiteral("Отмена действия ")}};
    struct Case
    {
        const char* panel;
        std::function<int(Host&)> show; // returns the answer of a question
        int expected;
    };
    const Case cases[] = {
        {"Panel20",
         [](Host& h) {
             // The message cases return 0 only to fit the signature shared with the question case.
             h.showInformation(QStringLiteral("Сохранено"));
             return 0;
         },
         0},
        {"Panel21",
         [](Host& h) {
             h.showWarning(QStringLiteral("Файл не найден"));
             return 0;
         },
         0},
        // Escape must not take the preselected "save": it is the cancel.
        {"Panel22", [&question](Host& h) { return h.ask(question); }, -1},
    };
    for (const Case& c : cases) {
        bool escaped = false;
        whenShown([&] {
            pressEscape(operations);
            // Visibility is read right after Escape; close() then ends the modal loop if Escape
            // did not, so the test fails on an expectation instead of hanging.
            escaped = !operations->isVisible();
            if (!escaped)
                operations->close();
        });
        EXPECT_EQ(c.show(host), c.expected) << c.panel;
        EXPECT_TRUE(escaped) << c.panel;
    }

    // The panels shown without blocking.
    const struct
    {
        const char* panel;
        void (OperationsWindow::*show)();
    } modeless[] = {
        {"Panel18", &OperationsWindow::showAbout},
        {"Panel15", &OperationsWindow::showAccessCodeDialog},
    };
    for (const auto& c : modeless) {
        (operations->*c.show)();
        // ASSERT stops the test if the panel did not come up, since the Escape check below would
        // then prove nothing.
        ASSERT_TRUE(child<QWidget>(QString::fromLatin1(c.panel))->isVisible()) << c.panel;
        pressEscape(operations);
        EXPECT_FALSE(operations->isVisible()) << c.panel;
    }
    // Escape in the access code dialog changes no code.
    operations->showAccessCodeDialog();
    // The new codes match, so Ok would apply them. Escape must discard them, and the default code
    // must stay in force.
    type(field("LabeledEdit10"), QStringLiteral("Ключ"));
    type(field("LabeledEdit11"), QStringLiteral("Ключ"));
    pressEscape(operations);
    EXPECT_TRUE(session.hasDefaultCode());
}

TEST_F(CodePromptTest, EscapeInTheCodePromptIsItsCancel)
{
    saveCatalog(QStringLiteral("Тайна"));
    EXPECT_FALSE(session.openCatalogFile(path));
    ASSERT_TRUE(child<QWidget>(QStringLiteral("Panel16"))->isVisible());
    type(field("LabeledEdit12"), QStringLiteral("Тай"));
    // Escape goes to the prompt's field while a partial code is typed.
    QTest::keyClick(field("LabeledEdit12"), Qt::Key_Escape);
    EXPECT_FALSE(operations->isVisible());
    EXPECT_TRUE(session.fileWaitingForCode().isEmpty());
    EXPECT_TRUE(session.hasDefaultCode());
    // The root keeps the in-memory name, so the file was never read.
    EXPECT_EQ(session.catalog().tree().firstRoot()->text(), QStringLiteral("<Группа>"));
}

} // namespace
