// Where inserted text goes, and the signature record that keeps the
// standard signature.
#include "catalog/element_table.h"
#include "support/scripted_host.h"
#include "text/signature.h"
#include "text/text_inserter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

TEST(TextInserter, PutsTheTextOnTheClipboardAndAsksTheTargetToTakeIt)
{
    // Each target is paired with the mode its paste request must carry. InsertionTarget(7) lies
    // outside the named targets and must behave like None.
    const struct
    {
        InsertionTarget target;
        InsertionMode mode;
    } cases[] = {
        {InsertionTarget::None, InsertionMode::Nothing},          {InsertionTarget::NameLine, InsertionMode::AtCaret},
        {InsertionTarget::CardField, InsertionMode::AtCaret},     {InsertionTarget::NoteText, InsertionMode::AtCaret},
        {InsertionTarget::WorkStart, InsertionMode::ReplaceAll},  {InsertionTarget::WorkEnd, InsertionMode::ReplaceAll},
        {InsertionTarget::EventsFrom, InsertionMode::ReplaceAll}, {InsertionTarget(7), InsertionMode::Nothing},
    };
    for (const auto& c : cases) {
        // A fresh host and inserter for each case, so no clipboard text or signal connection
        // carries over from one case to the next.
        corvane::testing::ScriptedHost host;
        // A prefilled clipboard shows that insertText overwrites it even when nothing is pasted.
        host.clipboard = QStringLiteral("старое");
        TextInserter inserter(host);
        inserter.setTarget(c.target);
        QList<InsertionMode> pastes;
        QList<InsertionTarget> inserted;
        QObject::connect(&inserter, &TextInserter::pasteRequested, &inserter,
                         [&](InsertionTarget target, const QString& text, InsertionMode mode) {
                             EXPECT_EQ(target, c.target);
                             EXPECT_EQ(text, QStringLiteral("12,5"));
                             pastes << mode;
                         });
        QObject::connect(&inserter, &TextInserter::textInserted, &inserter,
                         [&](InsertionTarget target) { inserted << target; });
        // The clipboard receives the text for every target. For Nothing, neither pasteRequested
        // nor textInserted may fire; otherwise each fires exactly once, with the case's target and
        // mode.
        inserter.insertText(QStringLiteral("12,5"));
        EXPECT_EQ(host.clipboard, QStringLiteral("12,5")) << int(c.target);
        if (c.mode == InsertionMode::Nothing) {
            EXPECT_TRUE(pastes.isEmpty()) << int(c.target);
            EXPECT_TRUE(inserted.isEmpty()) << int(c.target);
        } else {
            EXPECT_EQ(pastes, QList<InsertionMode>{c.mode}) << int(c.target);
            EXPECT_EQ(inserted, QList<InsertionTarget>{c.target}) << int(c.target);
        }
    }
}

class SignatureTest : public ::testing::Test
{
protected:
    qint64 nextId = 100;
    // Record ids handed to the table start at 100 and rise by one for each call of the lambda.
    ElementTable table{[this] {
        return nextId++;
    }};
};

TEST_F(SignatureTest, TheFirstSignatureRecordIsFoundOrCreatedOnce)
{
    // This element takes record 1, so the signature record that findRecord creates becomes record
    // 2: a Signature with an empty payload and no next link. The later element takes record 3, and
    // findRecord then returns 2 again instead of adding a record, which leaves the count at 3.
    table.newElementRecord(); // an element
    const int record = Signature::findRecord(table);
    EXPECT_EQ(record, 2);
    EXPECT_EQ(table[record].kind, kind::Signature);
    EXPECT_EQ(table[record].payload, QByteArray());
    EXPECT_EQ(table[record].next, 0);
    table.newElementRecord();
    EXPECT_EQ(Signature::findRecord(table), record);
    EXPECT_EQ(table.count(), 3);
}

TEST_F(SignatureTest, KeepsItsLinesWithCrLfUntilTheTableIsReset)
{
    EXPECT_EQ(Signature::text(table), QString());
    // store turns each LF into CR LF and ends the last line with CR LF. text drops that final
    // terminator, so the stored string reads back unchanged.
    Signature::store(table, QStringLiteral("С уважением,\nИ. Иванов"));
    EXPECT_EQ(table[Signature::findRecord(table)].payload, QStringLiteral("С уважением,\r\nИ. Иванов\r\n").toUtf8());
    EXPECT_EQ(Signature::text(table), QStringLiteral("С уважением,\nИ. Иванов"));
    // An empty line the user left at the end stays.
    Signature::store(table, QStringLiteral("М.П.\n"));
    EXPECT_EQ(Signature::text(table), QStringLiteral("М.П.\n"));
    // Storing an empty string leaves an empty payload, not a lone CR LF.
    Signature::store(table, QString());
    EXPECT_EQ(table[Signature::findRecord(table)].payload, QByteArray());

    Signature::store(table, QStringLiteral("Подпись"));
    // reset drops the signature along with the table's other records.
    table.reset();
    EXPECT_EQ(Signature::text(table), QString());
}

} // namespace

namespace {

TEST(TextInserter, TellsWhenTheTextWentToTheClipboardOnly)
{
    // keptOnClipboard fires only when no target takes the text: once for None, and never for
    // NameLine, which pastes at the caret.
    for (const InsertionTarget target : {InsertionTarget::None, InsertionTarget::NameLine}) {
        corvane::testing::ScriptedHost host;
        TextInserter inserter(host);
        inserter.setTarget(target);
        QSignalSpy told(&inserter, &TextInserter::keptOnClipboard);
        inserter.insertText(QStringLiteral("текст"));
        EXPECT_EQ(host.clipboard, QStringLiteral("текст"));
        EXPECT_EQ(told.count(), target == InsertionTarget::None ? 1 : 0);
    }
}

} // namespace
