// The interpreter: constructions, references, quoting, commands, processes,
// attachment copies, the closing message and what a run leaves behind.
#include "macro_fixture.h"

#include "catalog/images.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// One expected result of a run: the bytes contentAt must return for an address afterwards. The
// cases use the text <missing> where the address must not have been written at all.
struct Written
{
    const char* address;
    QByteArray content;
};

// One row of the table below. Its name becomes the test name through the instantiation, so names
// must stay unique and made of letters, digits and underscores only.
struct RunCase
{
    const char* name;
    QByteArray setup; // run first, must end normally
    QByteArray text;
    // Only the listed addresses are checked, in order; anything else the run writes goes
    // unchecked.
    std::vector<Written> expected;
    // Empty for a normal end, else the error text after the prefix.
    QString error;
};

// The whole message a failed run ends with: the interpreter's error prefix followed by the text
// that failed, e.g. "A" for the one-letter address case.
QString errorMessage(const QString& text)
{
    return QuillonInterpreter::kErrorPrefix + text;
}

class RunCases : public ::testing::TestWithParam<RunCase>
{
};

// Each case gets a fresh fixture, so nothing from an earlier case leaks in. A default error is a
// null QString and means a normal end; QStringLiteral("") would be non-null and so would expect an
// error with an empty text.
TEST_P(RunCases, WritesTheirTargetsAndEndWithTheirMessage)
{
    const RunCase& c = GetParam();
    MacroFixture f;
    if (!c.setup.isEmpty())
        f.prepare(c.setup);
    const RunOutcome outcome = f.run(c.text);
    const QString expectedMessage = c.error.isNull() ? QuillonInterpreter::kNormalEnd : errorMessage(c.error);
    EXPECT_EQ(outcome.message, expectedMessage);
    EXPECT_EQ(outcome.failed, !c.error.isNull());
    // The setup and the run each post exactly one closing message to the host, so there are 2 with
    // a setup and 1 without; the last one belongs to the run under test.
    ASSERT_EQ(f.host.runMessages.size(), c.setup.isEmpty() ? 1 : 2);
    EXPECT_EQ(f.host.runMessages.last().text, expectedMessage);
    EXPECT_EQ(f.host.runMessages.last().isError, !c.error.isNull());
    for (const Written& w : c.expected)
        EXPECT_EQ(f.contentAt(QString::fromUtf8(w.address)), w.content) << w.address;
}

// Worked example, ControlChangesTheBrackets: the six characters <>||## set the construction
// brackets to < and >, the reference brackets to | and |, and the quote to #. So <MY:A #x>y#>
// stores x>y, |IN:V| reads 1, and (MY:C no) is now plain text, leaving MY:C unwritten. In the
// error rows, everything committed before the failing construction stays, and nothing after it is
// written.
const RunCase kRunCases[] = {
    {"TextOutsideProducesNothing", {}, "Hello (MY:GREETING Hi there) world", {{"MY:GREETING", "Hi there"}}, {}},
    {"NoConstructionsEndsNormally", {}, "просто текст без конструкций", {}, {}},
    {"FormWithoutBodyEmpties", "(MY:GREETING x)", "(MY:GREETING)", {{"MY:GREETING", ""}}, {}},
    {"RegisterWithoutBodyEmptiesIt", "(ON:MESSAGE Done)", "(ON:MESSAGE)", {{"ON:MESSAGE", ""}}, {}},
    {"QuotedAddressHoldsSpaces", {}, "({MY:Ivan Petrov} x)", {{"MY:IVAN PETROV", "x"}}, {}},
    {"QuotedCloseBracketInBody", {}, "(MY:A {a)b})", {{"MY:A", "a)b"}}, {}},
    {"BalancedBracketsAreText", {}, "(MY:A x(y)z)", {{"MY:A", "x(y)z"}}, {}},
    {"ExtraCloseBracketIsOutsideText", {}, "(MY:A x)y)", {{"MY:A", "x"}}, {}},
    {"QuotedOpenBracketOpensOutside", {}, "{(}MY:A x)", {{"MY:A", "x"}}, {}},
    {"SpacesBeforeTheAddressAreSkipped", {}, "(   MY:A x)", {{"MY:A", "x"}}, {}},
    {"LineBreakInsideAnAddressIsRemoved", {}, "(MY:\r\nA x)", {{"MY:A", "x"}}, {}},
    {"BodyKeepsLineBreaksAndUtf8", {}, "(MY:A Строка 1\r\nСтрока 2)", {{"MY:A", "Строка 1\r\nСтрока 2"}}, {}},
    {"ReferenceRunsTheConstructionsOfItsText", "(MY:A {(MY:B made)})", "[MY:A]", {{"MY:B", "made"}}, {}},
    {"ReferenceInBodyExpandsInPlace", "(MY:A inner)", "(MY:B <[MY:A]>)", {{"MY:B", "<inner>"}}, {}},
    {"ReferencedBracketsCount", "(MY:A {x)y})", "(MY:B [MY:A] z)", {{"MY:B", "x"}}, {}},
    {"VariableSurvivesIntoTheNextRun", "(IN:X 1)", "(MY:A [IN:X])", {{"MY:A", "1"}}, {}},
    {"VariableNamesIgnoreCase", "(in:имя Иванов)", "(MY:A [IN:ИМЯ])", {{"MY:A", "Иванов"}}, {}},
    {"NestedReferenceBuildsTheAddress",
     "(IN:NAME IVANOV)(UP:Корень:IVANOV hello)",
     "(MY:A [UP:Корень:[IN:NAME]])",
     {{"MY:A", "hello"}},
     {}},
    {"NestedReferenceDropsLineBreaks",
     "(IN:NAME {IVA\r\nNOV})(MY:IVANOV hello)",
     "(MY:A [MY:[IN:NAME]])",
     {{"MY:A", "hello"}},
     {}},
    {"RepeatedReferenceIsNoCycle", "(MY:A ab)", "(MY:B [MY:A][MY:A])", {{"MY:B", "abab"}}, {}},
    {"UnfinishedConstructionIsDropped", "(MY:A old)", "(MY:A new", {{"MY:A", "old"}}, {}},
    {"UnfinishedAddressIsDropped", {}, "(MY:A", {{"MY:A", "<missing>"}}, {}},
    {"ControlChangesTheBrackets",
     "(IN:V 1)",
     "(ON:CONTROL <>||##)<MY:A #x>y#>(MY:C no)<MY:B |IN:V|>",
     {{"MY:A", "x>y"}, {"MY:B", "1"}, {"MY:C", "<missing>"}},
     {}},
    {"ControlKeepsItsText", {}, "(ON:CONTROL {<>[]()})", {{"ON:CONTROL", "<>[]()"}}, {}},
    {"AnyOtherRegisterOnlyStores", {}, "(ON:NOTE text)", {{"ON:NOTE", "text"}}, {}},
    {"BareNameIsAChildOfMy", {}, "(AB x)", {{"MY:AB", "x"}}, {}},
    {"NameWithPathIsBelowMy", {}, "(AB:CD x)", {{"MY:AB:CD", "x"}}, {}},
    {"ByteZeroIsData", {}, QByteArray("(MY:A a\0b)(MY:B c)", 18), {{"MY:A", QByteArray("a\0b", 3)}, {"MY:B", "c"}}, {}},

    // Errors: what was committed before stays.
    {"OneLetterAddressFails",
     {},
     "(MY:B before)(A x)(MY:C after)",
     {{"MY:B", "before"}, {"MY:C", "<missing>"}},
     QStringLiteral("A")},
    {"MissingVariableFails",
     {},
     "(MY:A one)(MY:B [IN:X])(MY:C three)",
     {{"MY:A", "one"}, {"MY:B", ""}, {"MY:C", "<missing>"}},
     QStringLiteral("IN:X")},
    {"OpenReferenceAtTheEndFails", {}, "(MY:A x)[MY:\r\nB", {{"MY:A", "x"}}, QStringLiteral("[MY:B")},
    {"OpenNestedReferenceKeepsItsText", "(IN:N abc)", "[UP:[IN:N]", {}, QStringLiteral("[UP:abc")},
    {"ControlNeedsSixCharacters", {}, "(ON:CONTROL abc)", {{"ON:CONTROL", "abc"}}, QStringLiteral("abc")},
    {"ControlConstructionBracketsMustDiffer", {}, "(ON:CONTROL {(([]<>})", {}, QStringLiteral("(([]<>")},
    {"ControlConstructionBracketsNotReused", {}, "(ON:CONTROL {([[]<>})", {}, QStringLiteral("([[]<>")},
    {"ControlWantsSingleBytes", {}, "(ON:CONTROL <>||#Ж)", {}, QStringLiteral("<>||#Ж")},
    {"EmptyPathComponentFails", {}, "(MY::X x)", {}, QStringLiteral("MY::X")},
    {"EmptyFileNameFails", {}, "(EX: x)", {}, QStringLiteral("EX:")},
    {"EmptyAttachmentNameFails", {}, "(MY. x)", {}, QStringLiteral("MY.")},
    {"UpWithoutColonFails", {}, "(MY:A [UP])", {}, QStringLiteral("UP")},

    // No run may include itself without end.
    {"DirectSelfReferenceFails", "(MY:A {x[MY:A]})", "(MY:B [MY:A])", {{"MY:B", ""}}, QStringLiteral("MY:A")},
    {"IndirectCycleFails",
     "(MY:A {[MY:B]})(MY:B {[IN:C]})(IN:C {[MY:A]})",
     "(MY:D [MY:A])",
     {},
     QStringLiteral("MY:A")},
    {"CycleInNestedReferenceFails", "(IN:P {[IN:P]})", "[MY:[IN:P]]", {}, QStringLiteral("IN:P")},
};

// The third argument gives each instantiated test its case name instead of a running index.
INSTANTIATE_TEST_SUITE_P(Quillon, RunCases, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// run with the start address and a process id first runs the root record's own text, then the
// process. By the time the process runs, MY:A already exists, which is why MY:B can embed it.
TEST(Quillon, RunsTheSelectedElementsOwnTextAndThenThePendingProcess)
{
    MacroFixture f;
    f.build.record(f.root).payload = "(MY:A from the card)";
    const int process =
        f.build.attach(f.root, kind::Process, QStringLiteral("Процесс"), QByteArray("(MY:B from the process [MY:A])"));
    const RunOutcome outcome = f.quillon.run(QuillonInterpreter::kStartAddress, process);
    EXPECT_FALSE(outcome.failed) << outcome.message.toStdString();
    EXPECT_EQ(f.contentAt("MY:A"), "from the card");
    EXPECT_EQ(f.contentAt("MY:B"), "from the process from the card");
}

// A bare [MY] refers to the record being run, so reading it again is a cycle reported as "MY";
// MY:A, committed before the reference, stays.
TEST(Quillon, MyOwnTextReferringToItselfIsACycle)
{
    MacroFixture f;
    f.build.record(f.root).payload = "(MY:A x)[MY]";
    const RunOutcome outcome = f.quillon.run();
    EXPECT_EQ(outcome.message, errorMessage(QStringLiteral("MY")));
    EXPECT_EQ(f.contentAt("MY:A"), "x");
}

// Each ON:MESSAGE with a body shows its text to the host with LF turned into CR LF and a CR LF
// appended; the empty one shows nothing. The register keeps the last text exactly as written, LF
// and all.
TEST(Quillon, MessageShowsTheRegisterTextAndKeepsIt)
{
    MacroFixture f;
    f.prepare("(ON:MESSAGE Done)(ON:MESSAGE)(ON:MESSAGE Две\nстроки)");
    EXPECT_EQ(f.host.standardMessages, (QStringList{QStringLiteral("Done\r\n"), QStringLiteral("Две\r\nстроки\r\n")}));
    EXPECT_EQ(f.contentAt("ON:MESSAGE"), "Две\nстроки");
}

// ON:ADDR fills four registers from one address, each ending in CR LF: the name, the record's text
// field, the payload with a lone CR widened to CR LF, and name plus extension. The address is
// trimmed and matched regardless of case ("договор" finds "Договор"). An address that finds
// nothing fails with that address as the error text.
TEST(Quillon, AddrSplitsAnAddressIntoRegisters)
{
    MacroFixture f;
    const int photo = f.build.attach(f.root, kind::File, QStringLiteral("Договор"), QByteArray("line1\rline2"));
    // The file's text field holds its extension, which ON:EXT and ON:FILE report.
    f.catalog.table()[photo].text = QStringLiteral(".pdf");
    f.prepare("(ON:ADDR  MY.договор \r\n)");
    EXPECT_EQ(f.contentAt("ON:HEAD"), QStringLiteral("Договор\r\n").toUtf8());
    EXPECT_EQ(f.contentAt("ON:EXT"), ".pdf\r\n");
    EXPECT_EQ(f.contentAt("ON:TEXT"), "line1\r\nline2\r\n");
    EXPECT_EQ(f.contentAt("ON:FILE"), QStringLiteral("Договор.pdf\r\n").toUtf8());

    const RunOutcome missing = f.run("(ON:ADDR MY.НЕТ)");
    EXPECT_EQ(missing.message, errorMessage(QStringLiteral("MY.НЕТ")));
}

// ON:MY moves MY, so later MY: addresses build under the new place, and the tree selects that
// place when the run ends. The second half shows that an attachment address moves MY to the
// attachment's owner.
TEST(Quillon, MyCommandMovesMyAndTheRunSelectsItAtTheEnd)
{
    MacroFixture f;
    TreeNode* clients = f.build.group(f.root, QStringLiteral("Клиенты"));
    TreeNode* ivanov = f.build.client(clients, QStringLiteral("Иванов"));
    f.build.attach(ivanov, kind::Note, QStringLiteral("Заметка"), QByteArray("n"));
    f.prepare("(ON:MY UP:Корень:Клиенты)(MY:НОВЫЙ x)");
    EXPECT_EQ(f.contentAt("MY:КЛИЕНТЫ:НОВЫЙ"), "x");
    EXPECT_EQ(f.tree.selected(), clients);

    // An attachment address makes its owner MY.
    f.prepare("(ON:MY UP:Корень:Клиенты:Иванов.Заметка)(MY:Сын y)");
    EXPECT_EQ(f.contentAt("MY:КЛИЕНТЫ:ИВАНОВ:СЫН"), "y");
    EXPECT_EQ(f.tree.selected(), ivanov);
}

// ON:MY accepts only addresses in the tree. For each refused kind the run stops with the address
// as the error, so MY:Z is never created and the selection stays at the root.
TEST(Quillon, MyCommandRefusesAddressesOutsideTheTree)
{
    for (const QByteArray& address : {QByteArray("IN:X"), QByteArray("ON:X"), QByteArray("EX:/tmp")}) {
        MacroFixture f;
        TreeNode* child = f.build.client(f.root, QStringLiteral("Дочерний"));
        // The setup makes IN:X, ON:X and an element below the child exist, so the refusal cannot
        // come from a missing address.
        f.prepare("(IN:X 1)(ON:X 1)(MY:Дочерний y)");
        const RunOutcome outcome = f.run("(ON:MY " + address + ")(MY:Z z)");
        EXPECT_EQ(outcome.message, errorMessage(QString::fromUtf8(address))) << address.constData();
        EXPECT_EQ(f.tree.selected(), f.root) << address.constData();
        EXPECT_EQ(f.contentAt("MY:Z"), "<missing>");
        EXPECT_FALSE(child->hasChildren());
    }
}

// Creating elements through UP: addresses does not move the selection, and tree updates resume
// even though the run fails at [IN:НЕТ]. The run shows an element exactly once and changes the
// selection at most once. MY:Тоже lands under Другой because MY starts at the selected element.
TEST(Quillon, ResolvingLeavesTheSelectionAloneAndTheTreeUpdatesResume)
{
    MacroFixture f;
    TreeNode* other = f.build.client(f.root, QStringLiteral("Другой"));
    f.tree.select(other);
    int shown = 0;
    QObject::connect(&f.ws.session(), &Session::elementShown, [&](int) { ++shown; });
    int selections = 0;
    QObject::connect(&f.tree, &CatalogTree::selectionChanged, [&](TreeNode*) { ++selections; });

    const RunOutcome outcome = f.run("(UP:Корень:Новый:Глубже x)(MY:Тоже y)[IN:НЕТ]");
    EXPECT_TRUE(outcome.failed);
    EXPECT_FALSE(f.tree.isUpdating());
    EXPECT_EQ(f.tree.selected(), other);
    EXPECT_LE(selections, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f.contentAt("UP:Корень:Новый:Глубже"), "x");
    EXPECT_EQ(f.contentAt("UP:Корень:Другой:Тоже"), "y");
}

// Only changes to what the catalog saves set the flag. IN and ON registers and reading them do
// not. An element, an attachment, or even an unfinished construction does, because its target is
// created before the body ends.
TEST(Quillon, ARunMarksTheCatalogModifiedOnlyWhenItChangedWhatIsSaved)
{
    struct Case
    {
        QByteArray text;
        bool modified;
    } cases[] = {
        {"(IN:X 1)(ON:NOTE 2)[IN:X]", false},
        {"(MY:A 1)", true},
        {"(MY.ПРОЦЕСС 1)", true},
        {"(MY:A x", true}, // the element is created before the body ends
        {"text only", false},
    };
    for (const Case& c : cases) {
        MacroFixture f;
        // Cleared after the fixture is built, so only the run's own changes count.
        f.catalog.clearModified();
        f.run(c.text);
        EXPECT_EQ(f.catalog.isModified(), c.modified) << c.text.constData();
    }
}

// A record's text is read as it was when reading began, so B is still written after A replaces
// itself. The new A is what the later [MY:A] in C's body reads.
TEST(Quillon, ACommitToARecordBeingReadTakesEffectForLaterReferences)
{
    MacroFixture f;
    // A rewrites itself, then goes on as it was when its reading began.
    f.prepare("(MY:A {(MY:A changed)(MY:B still read)})");
    f.prepare("[MY:A](MY:C [MY:A])");
    EXPECT_EQ(f.contentAt("MY:A"), "changed");
    EXPECT_EQ(f.contentAt("MY:B"), "still read");
    EXPECT_EQ(f.contentAt("MY:C"), "changed");
}

// A record with no payload expands to nothing. Reading it neither gives it an empty payload nor
// marks the catalog modified.
TEST(Quillon, ReadingARecordWithoutContentLeavesItAsItWas)
{
    MacroFixture f;
    TreeNode* empty = f.build.client(f.root, QStringLiteral("Пустой"));
    f.catalog.clearModified();
    f.prepare("[MY:Пустой](IN:A <[MY:Пустой]>)");
    EXPECT_FALSE(f.build.record(empty).payload.has_value());
    EXPECT_EQ(f.contentAt("IN:A"), "<>");
    EXPECT_FALSE(f.catalog.isModified());
}

// --- attachments ----------------------------------------------------------------

struct AttachmentFixture : MacroFixture
{
    TreeNode* ivanov = build.client(root, QStringLiteral("Иванов"));
    // The explicit length keeps the bytes after \0. Brackets in the payload would change the
    // result if a copy read it as text instead of copying it.
    int photo = build.attach(ivanov, kind::Image, QStringLiteral("Фото"), QByteArray("\x89PNG\r\n\0\x01(x)[y]", 14));
    // Fields set apart from the payload, so tests can check which of them a copy takes over.
    AttachmentFixture()
    {
        Tos& record = catalog.table()[photo];
        record.text = QStringLiteral(".png");
        record.refId = 77;
        record.value = 41000.5;
        record.flag = true;
    }
};

// A body that is only an attachment reference makes an exact copy: the same kind, payload, text,
// reference, value and flag. The copy becomes the only attachment in the root's chain.
TEST(Quillon, AnAttachmentReferenceCopiesTheAttachmentWithItsKindAndFields)
{
    AttachmentFixture f;
    f.prepare("(MY.COPY [UP:Корень:Иванов.Фото])");
    const int copy = f.recordAt("MY.COPY");
    ASSERT_NE(copy, 0);
    const Tos& record = f.catalog.table()[copy];
    EXPECT_EQ(record.kind, kind::Image);
    EXPECT_EQ(record.payload, f.catalog.table()[f.photo].payload);
    EXPECT_EQ(record.text, QStringLiteral(".png"));
    EXPECT_EQ(record.refId, 77);
    EXPECT_EQ(record.value, 41000.5);
    EXPECT_TRUE(record.flag);
    EXPECT_EQ(f.catalog.table().chainOf(f.root->data()), std::vector<int>{copy});
}

// Text around the reference is dropped unread, so even [IN:НЕТ-И-НЕ-НАДО], a variable that does
// not exist, does not fail the run.
TEST(Quillon, TextAroundAnAttachmentReferenceIsDropped)
{
    AttachmentFixture f;
    f.prepare("(MY.COPY before [MY:Иванов.Фото] after (balanced) [IN:НЕТ-И-НЕ-НАДО])(MY:NEXT ok)");
    EXPECT_EQ(f.contentAt("MY.COPY"), f.catalog.table()[f.photo].payload);
    EXPECT_EQ(f.contentAt("MY:NEXT"), "ok");
}

// Copying into an element, a variable or a file keeps the target's kind. The two records get the
// payload bytes but neither the Image kind nor the reference id, and the file receives the raw
// bytes.
TEST(Quillon, ElementsVariablesAndFilesKeepTheirKindWhenCopiedInto)
{
    AttachmentFixture f;
    const QByteArray file = f.pathBytes(QStringLiteral("photo.bin"));
    f.prepare("(MY:A [MY:Иванов.Фото])(IN:V [MY:Иванов.Фото])(EX:" + file + " [MY:Иванов.Фото])");
    for (const char* address : {"MY:A", "IN:V"}) {
        const Tos& record = f.catalog.table()[f.recordAt(QString::fromLatin1(address))];
        EXPECT_EQ(record.payload, f.catalog.table()[f.photo].payload) << address;
        EXPECT_NE(record.kind, kind::Image) << address;
        EXPECT_EQ(record.refId, 0) << address;
    }
    QFile written(f.path(QStringLiteral("photo.bin")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), f.catalog.table()[f.photo].payload);
}

// A group inclusion gives only its payload: the copy is created as a Process, with the reference
// id left at 0.
TEST(Quillon, AGroupInclusionGivesItsContentButNotItsKind)
{
    MacroFixture f;
    const int inclusion = f.build.attach(f.root, kind::GroupInclusion, QStringLiteral("В группе"), QByteArray("g"));
    f.catalog.table()[inclusion].refId = 5;
    f.prepare("(MY.COPY [MY.В группе])");
    const Tos& copy = f.catalog.table()[f.recordAt("MY.COPY")];
    EXPECT_EQ(copy.kind, kind::Process);
    EXPECT_EQ(copy.payload, "g");
    EXPECT_EQ(copy.refId, 0);
}

// An attachment reference is only allowed as the outermost item of a body. Everywhere else the run
// fails with that reference's address; in the second text MY:A holds "x", so the payload check
// still fails as intended.
TEST(Quillon, AnAttachmentReferenceNeedsAnOutermostPlaceInABody)
{
    const char* texts[] = {
        "[MY:Иванов.Фото]",          // outside any construction
        "(MY:A x)[MY:Иванов.Фото]",  // after a construction: no target is left over
        "(MY:B [[MY:Иванов.Фото]])", // nested
        "(MY:C[MY:Иванов.Фото] x)",  // in an address
    };
    for (const char* text : texts) {
        AttachmentFixture f;
        const RunOutcome outcome = f.run(text);
        EXPECT_EQ(outcome.message, errorMessage(QStringLiteral("MY:Иванов.Фото"))) << text;
        EXPECT_NE(f.contentAt("MY:A"), f.catalog.table()[f.photo].payload) << text;
    }
}

// A Process attachment is read as text rather than copied: balanced brackets stay text and [IN:V]
// expands, giving a(b)v. The new attachment gets the Process kind.
TEST(Quillon, AProcessAttachmentIsReadAsText)
{
    MacroFixture f;
    f.build.attach(f.root, kind::Process, QStringLiteral("PROC"), QByteArray("a(b)[IN:V]"));
    f.prepare("(IN:V v)(MY.NOTE [MY.PROC])");
    EXPECT_EQ(f.contentAt("MY.NOTE"), "a(b)v");
    EXPECT_EQ(f.catalog.table()[f.recordAt("MY.NOTE")].kind, kind::Process);
}

// --- run commands outside the catalog ---------------------------------------------

TEST(Quillon, RunStartsAProgramOnlyWhenAllowed)
{
    {
        // With no answer queued, the host's one confirmation is refused. The run then fails at
        // ON:RUN: MY:A stays, MY:B is never written, and nothing is opened.
        MacroFixture f;
        const RunOutcome refused = f.run("(MY:A before)(ON:RUN https://example.org/)(MY:B after)");
        EXPECT_TRUE(refused.failed);
        EXPECT_TRUE(refused.message.startsWith(QuillonInterpreter::kErrorPrefix));
        EXPECT_TRUE(f.host.opened.isEmpty());
        EXPECT_EQ(f.host.confirmations, QStringList{QStringLiteral("Процесс хочет запустить https://example.org/")});
        EXPECT_EQ(f.contentAt("MY:A"), "before");
        EXPECT_EQ(f.contentAt("MY:B"), "<missing>");
    }
    {
        MacroFixture f;
        // One queued yes suffices for both ON:RUN commands, since only one confirmation is asked.
        // The local path is opened as a file URL.
        f.host.confirmAnswers << true;
        f.prepare("(ON:RUN https://example.org/)(ON:RUN /tmp/отчёт.txt)");
        EXPECT_EQ(f.host.confirmations.size(), 1);
        EXPECT_EQ(f.host.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/")),
                                              QUrl::fromLocalFile(QStringLiteral("/tmp/отчёт.txt"))}));
    }
}

} // namespace
