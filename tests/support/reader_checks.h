// The checks a reader of outside input must pass on any bytes, shared by the
// fuzz targets (which abort on a failed check) and by the unit test that
// replays every kept input. Each returns an empty string when the reader
// behaved, else what went wrong. A crash, a sanitizer report or a hang is a
// failure as well, found by running the check.
#pragma once

#include "catalog/session.h"
#include "control/associative_attribute.h"
#include "control/electronic_pass.h"
#include "control/parameter_attachment.h"
#include "control/payload_strings.h"
#include "control/planned_work.h"
#include "exchange/csv_import.h"
#include "exchange/csv_reader.h"
#include "exchange/import_schema.h"
#include "exchange/vcard_import.h"
#include "exchange/vcard_reader.h"
#include "macro/process_attachment.h"
#include "macro/quillon_interpreter.h"
#include "platform/error.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "workspace.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

namespace corvane::checks {

namespace detail {

inline Tos record(char kind, const QByteArray& payload)
{
    Tos tos;
    tos.kind = kind;
    tos.name = QStringLiteral("вложение");
    tos.payload = payload;
    return tos;
}

// read, write, read and write must give the same payload twice: what a kind
// accepts it can store and read back.
template <typename Kind, typename Write> QString kindRoundTrip(char kind, const QByteArray& payload, Write write)
{
    QByteArray once;
    try {
        once = write(Kind::read(record(kind, payload)));
    } catch (const Error&) {
        return {};
    }
    QByteArray twice;
    try {
        twice = write(Kind::read(record(kind, once)));
    } catch (const Error& error) {
        return QStringLiteral("kind %1 refused a payload it wrote itself: %2").arg(QChar(kind), error.message());
    }
    if (twice != once)
        return QStringLiteral("kind %1: a payload read and written twice changed").arg(QChar(kind));
    return {};
}

template <typename Lines> void tolerate(Lines lines)
{
    try {
        lines();
    } catch (const Error&) {
    }
}

inline const QDateTime& now()
{
    static const QDateTime when(QDate(2024, 5, 6), QTime(10, 0));
    return when;
}

} // namespace detail

// The string codec and every control kind's reading of one payload.
inline QString payload(const QByteArray& payload)
{
    using detail::record;
    // The strings up to the first damaged count, encoded again, decode to the
    // same strings; one read by its index agrees with the one read in order.
    QStringList strings;
    PayloadStrings::Reader reader(payload);
    try {
        while (!reader.atEnd())
            strings << reader.next();
    } catch (const Error&) {
    }
    if (PayloadStrings::decode(PayloadStrings::encode(strings), int(strings.size())) != strings)
        return QStringLiteral("strings encoded and decoded again differ");
    for (int i = 0; i < strings.size(); i += 1 + int(strings.size()) / 8) {
        if (PayloadStrings::stringAt(payload, i) != strings[i])
            return QStringLiteral("string %1 read by its index differs from the one read in order").arg(i);
    }

    const QString faults[] = {
        detail::kindRoundTrip<AssociativeAttribute>(kind::Attribute, payload,
                                                    [](const auto& c) { return AssociativeAttribute::payload(c); }),
        detail::kindRoundTrip<ElectronicPass>(kind::Pass, payload,
                                              [](const auto& c) { return ElectronicPass::payload(c, true); }),
        detail::kindRoundTrip<ParameterAttachment>(kind::Parameter, payload,
                                                   [](const auto& c) { return ParameterAttachment::payload(c); }),
        detail::kindRoundTrip<PlannedWork>(kind::Work, payload, [](const auto& c) { return PlannedWork::payload(c); }),
    };
    for (const QString& fault : faults) {
        if (!fault.isEmpty())
            return fault;
    }
    detail::tolerate([&] { AssociativeAttribute::reportLines(record(kind::Attribute, payload)); });
    detail::tolerate([&] { ElectronicPass::reportLines(record(kind::Pass, payload)); });
    detail::tolerate([&] { PlannedWork::reportLines(record(kind::Work, payload)); });
    detail::tolerate([&] { ProcessAttachment::reportLines(record(kind::Process, payload)); });
    detail::tolerate([&] { ParameterAttachment::fileText(record(kind::Parameter, payload)); });
    try {
        // A damaged parameter counts as in range; it must never throw.
        ParameterAttachment::outOfRange(record(kind::Parameter, payload));
    } catch (const Error& error) {
        return QStringLiteral("the range check of a damaged parameter threw: ") + error.message();
    }
    return {};
}

// The CSV reader, then the import of what it read into a small catalog under
// the schema its header suggests. A field never holds a line break (a card
// line could not keep one), and the reading only goes forward.
inline QString csv(const QByteArray& bytes)
{
    try {
        CsvReader reader(bytes);
        qsizetype position = reader.position();
        while (reader.next()) {
            if (reader.position() <= position || reader.position() > reader.size())
                return QStringLiteral("record %1: the reader did not move forward within the table")
                    .arg(reader.recordNumber());
            position = reader.position();
            for (int column = 0; column <= reader.fieldCount(); ++column) {
                const QByteArrayView field = reader.field(column);
                if (field.contains('\n') || field.contains('\r'))
                    return QStringLiteral("record %1, field %2 holds a line break")
                        .arg(reader.recordNumber())
                        .arg(column);
            }
            if (reader.fields().size() != reader.fieldCount())
                return QStringLiteral("record %1: the fields and their count disagree").arg(reader.recordNumber());
        }
    } catch (const Error&) {
        return {}; // no table: the ordinary answer
    }
    testing::ScriptedHost host;
    Session session(host);
    session.newEmptyCatalog();
    Catalog& catalog = session.catalog();
    try {
        CsvReader reader(bytes);
        const ImportSchema schema = ImportSchema::automatic(reader.header());
        // Every match key in turn: matching reads the cards made before.
        const auto key = ClientIntake::MatchKey(bytes.size() % 4);
        CsvImport::importTable(catalog, catalog.tree().firstRoot(), reader, schema, key, detail::now());
    } catch (const Error&) {
    }
    return {};
}

// The vCard reader; the cards it accepts are imported into a small catalog.
inline QString vcard(const QByteArray& bytes)
{
    std::vector<VcardCard> cards;
    try {
        cards = VcardReader::read(bytes);
    } catch (const Error&) {
        return {}; // no vCard file: the ordinary answer
    }
    for (const VcardCard& card : cards) {
        for (const VcardProperty& property : card.properties) {
            VcardReader::split(property.value, QLatin1Char(';'));
            VcardReader::split(property.value, QLatin1Char(','));
            property.contentLine();
        }
    }
    testing::ScriptedHost host;
    Session session(host);
    session.newEmptyCatalog();
    Catalog& catalog = session.catalog();
    try {
        VcardImport::importCards(catalog, catalog.tree().firstRoot(), cards, ClientIntake::MatchKey(bytes.size() % 4),
                                 detail::now());
    } catch (const Error&) {
    }
    // The whole file again as the import command reads it, values taken
    // from the bytes where they are UTF-8 already.
    try {
        VcardImport::importBytes(catalog, catalog.tree().firstRoot(), bytes, ClientIntake::MatchKey::None,
                                 detail::now());
    } catch (const Error&) {
    }
    return {};
}

// A template run from the root of a small catalog (groups, clients with
// cards, an inclusion, a note and a process). The budget is small, so a text
// that asks for unbounded work ends with the budget's error within a second
// or so. The host refuses every confirmation, so no file is replaced and no
// program started; but a run creates files it names (EX:name, or a one-letter
// drive form such as "O:MESSAGE"), so it runs in a scratch folder of its own,
// and a text holding a '/' is not run at all: with no '/' in the text or in
// the catalog, no path can leave that folder.
inline QString quillon(const QByteArray& text)
{
    if (text.contains('/'))
        return {};
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return QStringLiteral("no scratch folder for the run");
    struct InScratch
    {
        QString previous = QDir::currentPath();
        explicit InScratch(const QString& path) { QDir::setCurrent(path); }
        ~InScratch() { QDir::setCurrent(previous); }
    } inScratch(scratch.path());

    QByteArray card("\r\n");
    for (int line = 1; line <= 85; ++line)
        card += "поле " + QByteArray::number(line) + "\r\n";
    testing::ScriptedHost host;
    Workspace ws(host);
    Catalog& catalog = ws.session().catalog();
    testing::CatalogBuilder build(catalog);
    TreeNode* root = build.group(nullptr, QStringLiteral("Корень"));
    TreeNode* clients = build.group(root, QStringLiteral("КЛИЕНТЫ"));
    TreeNode* ivanov = build.client(clients, QStringLiteral("IVANOV"));
    build.record(ivanov).payload = card;
    TreeNode* petrov = build.client(clients, QStringLiteral("Петров"));
    build.record(petrov).payload = card;
    build.attach(ivanov, kind::Note, QStringLiteral("NOTE"), QByteArray("Note [MY:GREETING] (MY:SEEN 1)"));
    build.attach(ivanov, kind::Process, QStringLiteral("RUN"), QByteArray("(IN:X [UP:КЛИЕНТЫ:Петров])\r\n"));
    build.record(root).payload = QByteArray("(MY:GREETING Здравствуйте)");
    build.alias(build.group(root, QStringLiteral("LETTERS")), ivanov);
    catalog.tree().select(root);

    QuillonInterpreter& quillon = ws.quillon();
    RunBudget budget;
    budget.maxReadBytes = 1 << 20;
    budget.maxOutputBytes = 1 << 18;
    budget.maxReferenceBytes = 1 << 14;
    budget.maxReferences = 1 << 12;
    quillon.setBudget(budget);
    const RunOutcome outcome = quillon.runText(text);
    if (host.runMessages.size() != 1 || host.runMessages.last().text != outcome.message)
        return QStringLiteral("a run ended without exactly one closing message");
    return {};
}

} // namespace corvane::checks
