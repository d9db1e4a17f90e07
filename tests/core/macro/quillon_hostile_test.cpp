// Macro texts from outside, at their worst: every run ends with its closing
// message (normal or an error) and no run that completes no construction
// changes the catalog. Nesting of any depth is read without the machine's
// stack.
#include "macro_fixture.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

struct HostileMacro
{
    QString label;
    QByteArray text;
    // False: the text completes no construction, so the catalog must stay
    // exactly as it was.
    bool writes;
};

std::vector<HostileMacro> hostileMacros()
{
    const QByteArray tenMegabytes(10 << 20, 'x');
    const QByteArray deep(100000, '(');
    std::vector<HostileMacro> cases = {
        {"empty", {}, false},
        {"NUL bytes", QByteArray(4096, '\0'), false},
        {"invalid UTF-8 outside constructions", "\x80\xbf\xc0\xaf\xed\xa0\x80\xfe\xff", false},
        {"10 MB single line of text", tenMegabytes, false},
        {"100,000 unfinished constructions", deep, false},
        {"100,000 nested brackets in a body", "(MY:A " + deep + QByteArray(100001, ')'), true},
        {"100,000 nested references", QByteArray(100000, '[') + QByteArray(100000, ']'), false},
        {"100,000 nested unfinished references", QByteArray(100000, '['), false},
        {"100,000 quote marks", QByteArray(100000, '{'), false},
        {"100,000 closing brackets", QByteArray(100000, ')'), false},
        {"invalid UTF-8 address", "(MY:\x80\xbf\xfe x)", true},
        {"windows-1251 address", "(MY:\xc8\xe2\xe0\xed\xee\xe2 x)", true},
        {"address with a NUL byte", QByteArray("(MY:A\0B x)", 10), true},
        {"address of only a NUL byte", QByteArray("(\0 x)", 5), true},
        {"10 MB address", "(MY:" + tenMegabytes + " x)", true},
        {"10 MB body", "(MY:A " + tenMegabytes + ")", true},
        {"10 MB unfinished reference", "[MY:" + tenMegabytes, false},
        {"10 MB reference", "(MY:A [MY:" + tenMegabytes + "])", true},
        {"brackets set to NUL bytes", QByteArray("(ON:CONTROL {\0\1\2\3\4\5})\0MY:A x\1", 29), true},
        {"brackets set to line breaks", "(ON:CONTROL {\r\n<>[]})\rMY:A x\n", true},
    };
    const QByteArray good = "(ON:CONTROL <>||##)<IN:V Пётр><MY:A #x>y# |IN:V|>(MY:B [MY:A]"
                            "(MY:C {quoted)} [UP:Корень:A])";
    for (qsizetype size = 1; size < good.size(); ++size)
        cases.push_back({QStringLiteral("cut to %1 bytes").arg(size), good.left(size), true});
    return cases;
}

} // namespace

TEST(QuillonHostile, EveryTextEndsWithItsMessageAndOnlyConstructionsWrite)
{
    for (const HostileMacro& c : hostileMacros()) {
        SCOPED_TRACE(c.label.toStdString());
        MacroFixture f;
        f.catalog.clearModified();
        const QString before = dumpCatalog(f.catalog);
        const RunOutcome outcome = f.run(c.text);
        if (outcome.failed)
            EXPECT_TRUE(outcome.message.startsWith(QuillonInterpreter::kErrorPrefix)) << outcome.message.toStdString();
        else
            EXPECT_EQ(outcome.message, QuillonInterpreter::kNormalEnd);
        ASSERT_EQ(f.host.runMessages.size(), 1);
        EXPECT_EQ(f.host.runMessages[0].text, outcome.message);
        if (!c.writes) {
            EXPECT_EQ(dumpCatalog(f.catalog), before);
            EXPECT_FALSE(f.catalog.isModified());
        }
    }
}

// Templates that include each other a hundred thousand deep: every
// inclusion is a record being read, kept by the run, not by the machine's
// stack.
TEST(QuillonHostile, AHundredThousandNestedInclusionsAreRead)
{
    constexpr int kDepth = 100000;
    MacroFixture f;
    QByteArray setup;
    for (int i = 0; i < kDepth; ++i)
        setup += "(IN:V" + QByteArray::number(i) + " {[IN:V" + QByteArray::number(i + 1) + "]})";
    setup += "(IN:V" + QByteArray::number(kDepth) + " дно)";
    f.prepare(setup);
    const RunOutcome outcome = f.run("(MY:R <[IN:V0]>)");
    EXPECT_FALSE(outcome.failed) << outcome.message.toStdString();
    EXPECT_EQ(f.contentAt(QStringLiteral("MY:R")), QStringLiteral("<дно>").toUtf8());

    // The same chain closed into a cycle at its bottom is refused, however
    // deep the cycle is.
    f.prepare("(IN:V" + QByteArray::number(kDepth) + " {[IN:V0]})");
    const RunOutcome cycle = f.run("(MY:S [IN:V0])");
    EXPECT_TRUE(cycle.failed);
    EXPECT_TRUE(cycle.message.contains(QStringLiteral("IN:V0"))) << cycle.message.toStdString();
}

// A template that doubles itself asks for a message box 2^k times: the user
// stops the run from one of them, and what the run wrote before stays
// written (and can be taken back like any other run).
TEST(QuillonHostile, AFloodOfMessagesIsStoppedFromItsBox)
{
    struct Case
    {
        const char* name;
        int depth;  // 2^depth messages asked for
        int stopAt; // the message the user stops at; 0 never
        int shown;
    };
    const Case cases[] = {
        {"a few, read through", 2, 0, 4},
        {"a flood, stopped at the first", 30, 1, 1},
        {"a flood, stopped at the third", 30, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MacroFixture f;
        QByteArray setup = "(IN:Y0 {(ON:MESSAGE Письмо)})";
        for (int k = 1; k <= c.depth; ++k)
            setup += "(IN:Y" + QByteArray::number(k) + " {[IN:Y" + QByteArray::number(k - 1) + "][IN:Y" +
                     QByteArray::number(k - 1) + "]})";
        f.prepare(setup);
        f.host.stopAtMessage = c.stopAt;
        const RunOutcome outcome = f.run("(MY:ДО до)[IN:Y" + QByteArray::number(c.depth) + "](MY:ПОСЛЕ после)");
        EXPECT_EQ(f.host.standardMessages.size(), c.shown);
        EXPECT_EQ(f.contentAt(QStringLiteral("MY:ДО")), QByteArray("до"));
        if (c.stopAt) {
            EXPECT_TRUE(outcome.failed);
            EXPECT_EQ(outcome.message, QuillonInterpreter::kErrorPrefix + QuillonInterpreter::kStoppedText);
            EXPECT_EQ(f.recordAt(QStringLiteral("MY:ПОСЛЕ")), 0);
        } else {
            EXPECT_FALSE(outcome.failed) << outcome.message.toStdString();
            EXPECT_EQ(f.contentAt(QStringLiteral("MY:ПОСЛЕ")), QByteArray("после"));
        }
        EXPECT_FALSE(f.tree.isUpdating());
    }
}
