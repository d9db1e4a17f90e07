// The card area, headless: the client and group cards with their fields,
// pages and buttons, the registration the core fills in on the first edit,
// the member count and its limit field, naming an element from its card and
// the name line with its placeholders and line breaks.
#include "card_area.h"
#include "card_layout.h"
#include "catalog/images.h"
#include "labeled_edit.h"
#include "platform/regional.h"
#include "support/scripted_host.h"
#include "support/wait.h"
#include "workspace.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::waitUntil;

namespace {

class CardAreaTest : public ::testing::Test
{
protected:
    // Each test starts from the startup catalog, whose selected root is a group.
    CardAreaTest() { workspace.session().buildStartupCatalog(); }

    // A missing child is recorded as a failure with its object name, and null is returned.
    template <typename T> T* child(const QString& name) const
    {
        T* found = area.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Card fields are QLineEdits named LabeledEdit1 to LabeledEdit86. k picks one by number.
    QLineEdit* field(int k) const { return child<QLineEdit>(QStringLiteral("LabeledEdit%1").arg(k)); }
    QPlainTextEdit* nameLine() const { return area.nameLine(); }
    // LevelBelow creates the element under the selected one. Tests show the parent first when the
    // new element must land there.
    TreeNode* create(char kind) { return workspace.editor().createElement(kind, TreeEditor::Place::LevelBelow); }
    TreeNode* selected() { return workspace.session().catalog().tree().selected(); }
    const Tos& record(const TreeNode* node) { return workspace.session().catalog().recordOf(node); }
    void show(TreeNode* node)
    {
        workspace.session().catalog().tree().select(node);
        workspace.session().showElement();
    }
    // QTest types Latin letters only; Cyrillic ones go in as plain key events.
    static void type(QWidget* widget, const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(widget, char(c.unicode()));
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(widget, &press);
            QCoreApplication::sendEvent(widget, &release);
        }
    }
    // Entering a control selects after the click that focused it is done:
    // the caller waits for the selection.
    static void enter(QWidget* widget)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(widget, &in);
    }
    // A FocusOut event is what triggers the naming and storing that the tests check after leaving
    // a field.
    static void leave(QWidget* widget)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(widget, &out);
    }
    // Panel5 is the client header and Panel4 the group card. Each check requires the other panel
    // hidden, so exactly one card counts as shown.
    bool showsClientCard() const
    {
        return child<QWidget>(QStringLiteral("Panel5"))->isVisibleTo(&area) &&
               !child<QWidget>(QStringLiteral("Panel4"))->isVisibleTo(&area);
    }
    bool showsGroupCard() const
    {
        return !child<QWidget>(QStringLiteral("Panel5"))->isVisibleTo(&area) &&
               child<QWidget>(QStringLiteral("Panel4"))->isVisibleTo(&area);
    }

    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    // The area is built without a parent and is not shown, except where a test shows it to get
    // real focus.
    CardArea area{workspace, nullptr};
};

TEST_F(CardAreaTest, EveryFieldExistsOnItsPageWithItsCaption)
{
    // All 86 numbered fields exist, including hidden ones.
    for (int k = 1; k <= 86; ++k)
        EXPECT_NE(area.findChild<QLineEdit*>(QStringLiteral("LabeledEdit%1").arg(k)), nullptr) << k;

    auto* notebook = child<QTabWidget>(QStringLiteral("Notebook1"));
    const QStringList pages = {"Контакт", "Адрес", "Документ", "Работа", "Личное", "Дополнения"};
    ASSERT_EQ(notebook->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(notebook->tabText(i), pages[i]);

    struct Case
    {
        int k;
        const char* caption;
        int page; // -1: the client header, -2: the group card
        bool readOnly;
        bool shown;
    };
    const Case cases[] = {
        {1, "Фамилия", -1, false, true},
        {4, "Регистрационный код", -1, true, true},
        {6, "Дата изменения", -1, true, true},
        {20, "Дата рождения", -1, false, true},
        {11, "Интернет-пейджер (ICQ) ", 0, false, true},
        {21, "Абонентский ящик", 1, false, true},
        {36, "Номер электронной карты", 2, false, true},
        {44, "Интернет-сайт организации", 3, false, true},
        {53, "Дополнительный адрес (квартира, загородный дом и т.п.)", 4, false, true},
        {57, "Вид информации", 5, false, false},
        {58, "Дополнительная информация", 5, false, true},
        {71, "Вид информации", 5, false, false},
        {72, " ", 5, false, true},
        {75, "Дата регистрации", -2, true, true},
        {77, "Участников не более", -2, false, true},
        {86, "Сейчас в группе", -2, true, true},
    };
    for (const Case& c : cases) {
        QLineEdit* edit = field(c.k);
        ASSERT_NE(edit, nullptr);
        // Each field's parent must be a LabeledEdit, which carries the caption checked below.
        auto* labeled = qobject_cast<LabeledEdit*>(edit->parentWidget());
        ASSERT_NE(labeled, nullptr) << c.k;
        EXPECT_EQ(labeled->caption()->text(), QString::fromUtf8(c.caption)) << c.k;
        EXPECT_EQ(edit->isReadOnly(), c.readOnly) << c.k;
        EXPECT_EQ(!labeled->isHidden(), c.shown) << c.k;
        // Header fields (-1) must sit in Panel5 and outside the notebook, group fields (-2) in
        // Panel4, the rest on their notebook page.
        QWidget* owner = c.page >= 0    ? notebook->widget(c.page)
                         : c.page == -1 ? child<QWidget>(QStringLiteral("Panel5"))
                                        : child<QWidget>(QStringLiteral("Panel4"));
        EXPECT_TRUE(owner->isAncestorOf(edit)) << c.k;
        if (c.page == -1) {
            EXPECT_FALSE(notebook->isAncestorOf(edit)) << c.k;
        }
    }
    EXPECT_TRUE(notebook->widget(0)->isAncestorOf(child<QPlainTextEdit>(QStringLiteral("Memo4"))));
    EXPECT_TRUE(child<QWidget>(QStringLiteral("Panel4"))->isAncestorOf(child<QPlainTextEdit>(QStringLiteral("Memo3"))));
    // The buffer memo does not wrap.
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("Memo2"))->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(CardAreaTest, FirstKeystrokeRegistersTheClientAndShowsTheBuffer)
{
    TreeNode* client = create(kind::Client);
    EXPECT_TRUE(field(4)->text().isEmpty());
    EXPECT_FALSE(record(client).payload.has_value());

    // The first keystroke on a new client fills in the registration: an upper-case 8-4-4-4-12 code
    // in field 4, and the host clock's time in fields 5 and 6.
    type(field(1), QStringLiteral("Ф"));

    const QRegularExpression guid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(guid.match(field(4)->text()).hasMatch()) << field(4)->text().toStdString();
    const QString now = Regional::formatDateTime(host.clock);
    EXPECT_EQ(field(5)->text(), now);
    EXPECT_EQ(field(6)->text(), now);
    ASSERT_TRUE(record(client).payload.has_value());

    const QStringList buffer = child<QPlainTextEdit>(QStringLiteral("Memo2"))->toPlainText().split(u'\n');
    ASSERT_EQ(buffer.size(), 86);
    EXPECT_EQ(buffer[1], QStringLiteral("Ф"));
    EXPECT_EQ(buffer[4], field(4)->text());

    // A later edit keeps the code and the registration date.
    const QString code = field(4)->text();
    // One day later another keystroke changes only field 6. The code and field 5 keep their first
    // values.
    host.clock = host.clock.addDays(1);
    type(field(1), QStringLiteral("и"));
    EXPECT_EQ(field(4)->text(), code);
    EXPECT_EQ(field(5)->text(), now);
    EXPECT_EQ(field(6)->text(), Regional::formatDateTime(host.clock));
}

TEST_F(CardAreaTest, ShowingAnElementFillsTheCardWithoutWritingBack)
{
    TreeNode* client = create(kind::Client);
    type(field(17), QStringLiteral("Lenina"));
    auto* memo = child<QPlainTextEdit>(QStringLiteral("Memo4"));
    memo->setPlainText(QStringLiteral("first\n\nthird"));
    TreeNode* group = create(kind::Group);
    EXPECT_TRUE(field(17)->text().isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    // The modified flag is cleared first, so showing the client is seen to write nothing back.
    workspace.session().catalog().clearModified();
    show(client);
    EXPECT_EQ(field(17)->text(), QStringLiteral("Lenina"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("first\n\nthird"));
    EXPECT_EQ(memo->textCursor().position(), 0);
    // The 86 field lines plus the three lines of the Memo4 text, the empty middle line included.
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("Memo2"))->blockCount(), 86 + 3);
    EXPECT_FALSE(workspace.session().catalog().isModified());
    EXPECT_FALSE(record(group).payload.has_value());
}

TEST_F(CardAreaTest, TheShownCardFollowsTheKind)
{
    EXPECT_TRUE(showsGroupCard());
    TreeNode* root = selected();
    TreeNode* client = create(kind::Client);
    EXPECT_TRUE(showsClientCard());
    // Label4 reads "<Группа>" while the client is shown and is empty for the root group.
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label4"))->text(), QStringLiteral("<Группа>"));
    show(root);
    EXPECT_TRUE(showsGroupCard());
    EXPECT_TRUE(child<QLabel>(QStringLiteral("Label4"))->text().isEmpty());
    show(client);
    EXPECT_TRUE(showsClientCard());
    // CurrentLevel creates a sibling of the shown client. The card switches back to the group
    // card.
    workspace.editor().createElement(kind::Group, TreeEditor::Place::CurrentLevel);
    EXPECT_TRUE(showsGroupCard());
}

TEST_F(CardAreaTest, MemberCountTurnsRedAboveTheLimit)
{
    TreeNode* group = create(kind::Group);
    // Field 77 stores the member limit as typed, here 3.
    type(field(77), QStringLiteral("3"));
    EXPECT_EQ(record(group).limit, 3);
    QLineEdit* count = field(86);

    struct Case
    {
        int members;
        bool red;
    };
    // With the limit at 3, three members leave the count field white and a fourth turns it red.
    // Each missing client is created after showing the group, so it lands inside the group.
    for (const Case c : {Case{3, false}, Case{4, true}}) {
        while (group->childCount() < c.members) {
            show(group);
            create(kind::Client);
        }
        show(group);
        EXPECT_EQ(count->text(), QString::number(c.members));
        EXPECT_EQ(count->palette().color(QPalette::Base), c.red ? QColor(Qt::red) : QColor(Qt::white)) << c.members;
    }
    // Raising the limit clears the colour at the save the typing causes.
    field(77)->end(false);
    type(field(77), QStringLiteral("0"));
    EXPECT_EQ(record(group).limit, 30);
    EXPECT_EQ(count->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(CardAreaTest, MemberLimitTakesDigitsOnly)
{
    TreeNode* group = create(kind::Group);
    QLineEdit* limit = field(77);
    type(limit, QStringLiteral("12a"));
    QTest::keyClick(limit, Qt::Key_Backspace);
    EXPECT_EQ(limit->text(), QStringLiteral("12"));
    EXPECT_EQ(record(group).limit, 12);

    // Delete still deletes, and typing replaces the selection made on entry.
    limit->setCursorPosition(0);
    // With the caret at 0, Delete removes the "1" of "12".
    QTest::keyClick(limit, Qt::Key_Delete);
    EXPECT_EQ(limit->text(), QStringLiteral("2"));
    // After the simulated click focus, the text gets selected. Typing "7" then replaces the whole
    // "2".
    enter(limit);
    EXPECT_TRUE(waitUntil([&] { return limit->hasSelectedText(); }));
    type(limit, QStringLiteral("7"));
    EXPECT_EQ(limit->text(), QStringLiteral("7"));
    EXPECT_EQ(record(group).limit, 7);
}

TEST_F(CardAreaTest, LeavingTheNameFieldsNamesAPlaceholderElement)
{
    struct Case
    {
        char kind;
        QList<std::pair<int, QString>> typed;
        int left;
        QString initialName; // empty: the placeholder stays
        QString expected;
    };
    // A client's name joins fields 1 to 3 with single spaces, so only field 3 filled gives two
    // leading spaces. A group takes field 73. A name line set beforehand no longer holds the
    // placeholder and is kept as it is.
    const Case cases[] = {
        {kind::Client, {{1, "Фамилия"}, {2, "Имя"}}, 3, {}, "Фамилия Имя "},
        {kind::Client, {{3, "Петрович"}}, 3, {}, "  Петрович"},
        {kind::Client, {{1, "Фамилия"}}, 3, "Иванов", "Иванов"},
        {kind::Group, {{73, "Отдел продаж"}}, 73, {}, "Отдел продаж"},
        {kind::Group, {{73, "Отдел продаж"}}, 73, "Склад", "Склад"},
    };
    for (const Case& c : cases) {
        TreeNode* node = create(c.kind);
        if (!c.initialName.isEmpty())
            nameLine()->setPlainText(c.initialName);
        for (const auto& [k, text] : c.typed)
            type(field(k), text);
        leave(field(c.left));
        EXPECT_EQ(nameLine()->toPlainText(), c.expected);
        EXPECT_EQ(record(node).name, c.expected);
        EXPECT_EQ(node->text(), c.expected);
        // Re-selecting the root makes the next case create its element under the root.
        show(workspace.session().catalog().tree().firstRoot());
    }
}

TEST_F(CardAreaTest, NameLineKeepsLineBreaksAndPlaceholders)
{
    TreeNode* client = create(kind::Client);
    // A new client's name line starts with the placeholder selected. Entering it again after the
    // caret moved selects the placeholder once more.
    EXPECT_EQ(nameLine()->textCursor().selectedText(), TreeEditor::kNewClientName);
    nameLine()->moveCursor(QTextCursor::End);
    enter(nameLine());
    EXPECT_TRUE(waitUntil([&] { return nameLine()->textCursor().selectedText() == TreeEditor::kNewClientName; }));

    nameLine()->setPlainText(QStringLiteral("ООО Ромашка\nфилиал"));
    // The record keeps the break as CRLF. The tree item shows it as a space.
    EXPECT_EQ(record(client).name, QStringLiteral("ООО Ромашка\r\nфилиал"));
    EXPECT_EQ(client->text(), QStringLiteral("ООО Ромашка филиал"));
    show(client);
    EXPECT_EQ(nameLine()->blockCount(), 2);
    const int lineHeight = CardEditor::nameLineHeight(QStringLiteral("x"), QFontInfo(nameLine()->font()).pointSize());
    // The name line grows to two line heights for two lines, and shrinks back to one once cleared.
    EXPECT_EQ(nameLine()->height(), 2 * lineHeight);

    nameLine()->clear();
    leave(nameLine());
    // An emptied name line falls back to kEmptyName in the line, the record and the tree.
    EXPECT_EQ(nameLine()->toPlainText(), TreeEditor::kEmptyName);
    EXPECT_EQ(record(client).name, TreeEditor::kEmptyName);
    EXPECT_EQ(client->text(), TreeEditor::kEmptyName);
    EXPECT_EQ(nameLine()->height(), lineHeight);
}

TEST_F(CardAreaTest, FieldButtonsOpenTheirAddresses)
{
    struct Case
    {
        char kind;
        const char* button;
        int k;
        QString text;
        QUrl expected;
    };
    const Case cases[] = {
        {kind::Client, "SpeedButton18", 10, "ivan@example.ru", QUrl("mailto:ivan@example.ru")},
        {kind::Client, "SpeedButton21", 15, "vk.com/ivan", QUrl("http://vk.com/ivan")},
        {kind::Client, "SpeedButton22", 16, "https://ivan.ru", QUrl("https://ivan.ru")},
        {kind::Client, "SpeedButton33", 43, "work@example.ru", QUrl("mailto:work@example.ru")},
        {kind::Client, "SpeedButton34", 44, "example.ru", QUrl("http://example.ru")},
        {kind::Group, "SpeedButton17", 79, "team@example.ru", QUrl("mailto:team@example.ru")},
        {kind::Group, "SpeedButton41", 84, "vk.com/team", QUrl("http://vk.com/team")},
        {kind::Group, "SpeedButton42", 85, "team.ru", QUrl("http://team.ru")},
    };
    for (const Case& c : cases) {
        create(c.kind);
        auto* button = child<QToolButton>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        const bool letter = c.expected.scheme() == QStringLiteral("mailto");
        EXPECT_EQ(button->text(), letter ? QStringLiteral("Письмо") : QStringLiteral("Открыть"));
        EXPECT_EQ(button->toolTip(), letter ? QStringLiteral("Создать письмо для этого адреса \nэлектронной почты")
                                            : QStringLiteral("Перейти по адресу"));
        button->click();
        EXPECT_TRUE(host.opened.isEmpty()) << c.button; // an empty field opens nothing
        type(field(c.k), c.text);
        button->click();
        ASSERT_EQ(host.opened.size(), 1) << c.button;
        EXPECT_EQ(host.opened.takeFirst(), c.expected);
    }
}

TEST_F(CardAreaTest, GroupTextIsStoredAfterTheFields)
{
    TreeNode* group = create(kind::Group);
    auto* memo = child<QPlainTextEdit>(QStringLiteral("Memo3"));
    memo->setPlainText(QStringLiteral("строка 1\nстрока 2"));
    create(kind::Client);
    show(group);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("строка 1\nстрока 2"));
    const QStringList lines = CardEditor::payloadLines(*record(group).payload);
    // The group memo's lines are stored after the 86 field lines.
    EXPECT_EQ(lines.mid(86), QStringList({"строка 1", "строка 2"}));
}

} // namespace

namespace {

TEST_F(CardAreaTest, APastedLineBreakNeverReachesTheCard)
{
    TreeNode* client = create(kind::Client);
    QLineEdit* surname = field(CardEditor::Surname);
    QLineEdit* firstName = field(CardEditor::FirstName);
    type(firstName, QStringLiteral("Иван"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Иванов\nПетров"));
    QTest::keySequence(surname, QKeySequence::Paste);
    // The pasted line break becomes a space, so the field holds one line and the card keeps 86
    // lines.
    EXPECT_EQ(surname->text(), QStringLiteral("Иванов Петров"));
    // Typing goes on where the paste left the caret.
    type(surname, QStringLiteral("!"));
    EXPECT_EQ(surname->text(), QStringLiteral("Иванов Петров!"));

    const QStringList lines = CardEditor::payloadLines(*record(client).payload);
    ASSERT_EQ(lines.size(), 86);
    EXPECT_EQ(lines[CardEditor::Surname], QStringLiteral("Иванов Петров!"));
    show(workspace.session().catalog().tree().firstRoot());
    show(client);
    EXPECT_EQ(firstName->text(), QStringLiteral("Иван"));
    // After showing the client again the registration code is still 36 characters.
    EXPECT_EQ(field(CardEditor::ClientCode)->text().size(), 36);
}

TEST_F(CardAreaTest, TypingWhileALinkTargetIsPickedEditsTheShownCard)
{
    TreeNode* owner = create(kind::Client);
    TreeNode* target = workspace.editor().createElement(kind::Client, TreeEditor::Place::CurrentLevel);
    show(owner);
    workspace.links().startLink(false);
    // Picking moves the tree selection to the target. Typing and naming must still go to the
    // owner's card, and the target must keep no payload and the placeholder name.
    workspace.links().pickTarget(target);
    ASSERT_EQ(selected(), target);
    type(field(CardEditor::Surname), QStringLiteral("Иванов"));
    nameLine()->setPlainText(QStringLiteral("Иванов И."));
    EXPECT_EQ(CardEditor::payloadLines(*record(owner).payload).value(CardEditor::Surname), QStringLiteral("Иванов"));
    EXPECT_EQ(record(owner).name, QStringLiteral("Иванов И."));
    EXPECT_FALSE(record(target).payload);
    EXPECT_EQ(record(target).name, TreeEditor::kNewClientName);
}

TEST_F(CardAreaTest, TheNameLineLetsTabMoveOnAndNamesABlankElement)
{
    TreeNode* client = create(kind::Client);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    area.activateWindow();
    nameLine()->setFocus();
    QTRY_VERIFY(nameLine()->hasFocus());
    nameLine()->setPlainText(QStringLiteral("Петров"));
    // Tab leaves the name line instead of inserting a tab character. The typed name is stored.
    QTest::keyClick(nameLine(), Qt::Key_Tab);
    EXPECT_EQ(nameLine()->toPlainText(), QStringLiteral("Петров"));
    EXPECT_EQ(record(client).name, QStringLiteral("Петров"));
    QTRY_VERIFY(!nameLine()->hasFocus());

    // Names made only of spaces and line breaks are replaced by kEmptyName.
    for (const QString& blank : {QStringLiteral("   "), QStringLiteral("\n"), QStringLiteral(" \n \n")}) {
        nameLine()->setPlainText(blank);
        leave(nameLine());
        EXPECT_EQ(nameLine()->toPlainText(), TreeEditor::kEmptyName);
        EXPECT_EQ(record(client).name, TreeEditor::kEmptyName);
        EXPECT_EQ(client->text(), TreeEditor::kEmptyName);
    }
}

} // namespace

TEST_F(CardAreaTest, AFieldLongerThanALineEditHoldsByDefaultIsShownAndKeptWhole)
{
    // A card from an import or another program may hold a field longer than
    // the 32767 characters a line edit takes by default: cut there, the
    // first keystroke would store the cut text.
    TreeNode* client = create(kind::Client);
    type(field(CardEditor::Surname), QStringLiteral("a"));
    QStringList lines = CardEditor::payloadLines(*record(client).payload);
    // 40000 x's plus "конец" is longer than the 32767 characters a QLineEdit holds by default.
    const QString longText = QString(40000, QLatin1Char('x')) + QStringLiteral("конец");
    lines[CardEditor::Surname] = longText;
    QByteArray payload;
    for (const QString& line : lines)
        payload += line.toUtf8() + "\r\n";
    // The long field is written straight into the payload, one CRLF-ended line per field,
    // bypassing the card.
    workspace.session().catalog().recordOf(client).payload = payload;

    // Showing another element and then the client loads the long field through the card.
    show(workspace.session().catalog().tree().firstRoot());
    show(client);
    QLineEdit* surname = field(CardEditor::Surname);
    EXPECT_EQ(surname->text(), longText);
    // The caret goes to the end without selecting, so "!" is appended to the whole text rather
    // than replacing it.
    surname->end(false);
    type(surname, QStringLiteral("!"));
    EXPECT_EQ(CardEditor::payloadLines(*record(client).payload)[CardEditor::Surname], longText + QStringLiteral("!"));
}
