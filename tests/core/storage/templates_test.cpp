// The starter catalogs: every installed template opens with the default code
// and holds a useful catalog, the generator gives the same bytes every time,
// and the description reader builds what a description says and names the
// line of every fault.
#include "cards/card_editor.h"
#include "catalog/images.h"
#include "catalog/session.h"
#include "platform/error.h"
#include "storage/catalog_lifecycle.h"
#include "storage/catalog_stream.h"
#include "storage/template_source.h"
#include "support/scripted_host.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace corvane;
using corvane::testing::ScriptedHost;

namespace {

QString sourceOf(int number)
{
    // Points at the text description sb_N.txt in the source tree from which the installed
    // sb_N.crvn template is generated.
    return QStringLiteral(CORVANE_SOURCE_DIR "/data/templates/sb_%1.txt").arg(number);
}

QByteArray bytesOf(const QString& path)
{
    // Gives an empty array when the file cannot be opened, so the generation test's non-empty
    // check catches an output that was never written.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<const TreeNode*> childrenOf(const TreeNode* node)
{
    // Collects the direct children in row order, which lets node() pick the first match when two
    // siblings share a name.
    std::vector<const TreeNode*> children;
    for (int row = 0; row < node->childCount(); ++row)
        children.push_back(node->child(row));
    return children;
}

std::vector<const Tos*> chainOf(const Catalog& catalog, const TreeNode* node)
{
    std::vector<const Tos*> chain;
    // Follows the table chain that starts at the node's data and collects each attached record
    // (notes, links, inclusions) in chain order.
    catalog.table().forEachInChain(node->data(), [&](int i) { chain.push_back(&catalog.table()[i]); });
    return chain;
}

// A catalog opened from a template file into a fresh session, as the
// templates menu does it.
struct OpenedTemplate
{
    ScriptedHost host;
    Session session{host};
    const Catalog& catalog = session.catalog();

    explicit OpenedTemplate(const QString& path)
    {
        // The members are built in declaration order, so host exists before session is constructed
        // with it, and catalog is bound to what session.catalog() returns before the body runs
        // newEmptyCatalog and openCatalogFile.
        session.newEmptyCatalog();
        // The open result is kept rather than asserted here, so each test checks it with
        // ASSERT_TRUE and stops cleanly on a template that fails to open.
        opened = session.openCatalogFile(path);
    }
    bool opened = false;
};

} // namespace

// For each of the 16 templates the test checks one root group named after the trimmed caption, a
// usage note of more than 200 bytes on the root, unique ids, empty program fields, limits that
// match their cards, only example mail domains, and at least 4 clients and 2 notes.
TEST(TemplateCatalogs, EveryTemplateOpensWithTheDefaultCodeAndIsUseful)
{
    // Group 1 captures the domain after the @, which is the only part the check looks at.
    static const QRegularExpression email(QStringLiteral("[\\w.+-]+@([\\w.-]+)"));
    // These are card fields that a description may not set: the parse test rejects "поле 4" and
    // "поле 75" with "заполняет программа".
    static const int programFields[] = {4, 5, 6, 74, 75, 76};
    ASSERT_EQ(CatalogLifecycle::templates().size(), 16u);
    for (const CatalogTemplate& t : CatalogLifecycle::templates()) {
        SCOPED_TRACE(t.caption.toStdString());
        const QString path = CatalogLifecycle::templatePath(t.number);
        // An empty path means the template file is not installed, so the loop stops before trying
        // to open it.
        ASSERT_FALSE(path.isEmpty()) << "sb_" << t.number << ".crvn is not installed";
        OpenedTemplate opened(path);
        ASSERT_TRUE(opened.opened);
        const Catalog& catalog = opened.catalog;
        const CatalogTree& tree = catalog.tree();

        ASSERT_EQ(tree.rootCount(), 1);
        const Tos& root = catalog.recordOf(tree.firstRoot());
        EXPECT_EQ(root.kind, kind::Group);
        EXPECT_EQ(root.name, t.caption.trimmed());
        EXPECT_FALSE(root.name.startsWith(QLatin1Char('<')));
        EXPECT_GT(tree.nodeCount(), 10);
        EXPECT_GE(tree.firstRoot()->childCount(), 2);

        // The flag is OR-ed over the whole root chain, so any single note with that title and a
        // long enough body satisfies it.
        bool howTo = false;
        for (const Tos* a : chainOf(catalog, tree.firstRoot()))
            howTo |= a->kind == kind::Note && a->name == QStringLiteral("Как пользоваться этим шаблоном") &&
                     a->payload && a->payload->size() > 200;
        EXPECT_TRUE(howTo) << "no usage note at the root";

        int clients = 0, notes = 0;
        std::set<qint64> ids;
        for (const TreeNode* n : tree.nodesInOrder()) {
            const Tos& record = catalog.recordOf(n);
            EXPECT_FALSE(record.name.trimmed().isEmpty());
            // Alias nodes share their record with another node, as the built test shows for Серов
            // Петр, so counting their ids would report a false duplicate. Their names are still
            // checked first.
            if (image::isAlias(n->image()))
                continue;
            clients += record.kind == kind::Client;
            // Ids of records and of chain attachments go into one set, so they must be unique
            // across both kinds.
            EXPECT_TRUE(ids.insert(record.id).second) << "id used twice: " << record.id;
            if (record.payload) {
                const QStringList card = CardEditor::payloadLines(*record.payload);
                EXPECT_GE(card.size(), CardEditor::kFieldCount + 1) << record.name.toStdString();
                for (int k : programFields)
                    EXPECT_TRUE(card.value(k).isEmpty()) << record.name.toStdString() << " field " << k;
                // The record's limit must agree with the card's member-limit field. In the small
                // description, "поле 77: 2" on Шахматы yields a limit of 2.
                EXPECT_EQ(record.limit, CardEditor::limitFromField(card.value(CardEditor::MemberLimit)));
            }
            for (const Tos* a : chainOf(catalog, n)) {
                notes += a->kind == kind::Note;
                EXPECT_TRUE(ids.insert(a->id).second) << "id used twice: " << a->id;
            }
            // value_or makes a record with no payload scan as empty text, which has no matches.
            const QString text = QString::fromUtf8(record.payload.value_or(QByteArray()));
            for (auto it = email.globalMatch(text); it.hasNext();) {
                const QString domain = it.next().captured(1);
                EXPECT_TRUE(domain == QStringLiteral("example.ru") || domain == QStringLiteral("example.com"))
                    << record.name.toStdString() << ": " << domain.toStdString();
            }
        }
        EXPECT_GE(clients, 4);
        EXPECT_GE(notes, 2);
    }
}

// Template 8 must show at least two full groups and at least one group holding more children than
// its limit. Groups with a limit of 0 are never counted as overbooked.
TEST(TemplateCatalogs, PlacesTemplateShowsFullGroups)
{
    OpenedTemplate opened(CatalogLifecycle::templatePath(8));
    ASSERT_TRUE(opened.opened);
    int full = 0, overbooked = 0;
    for (const TreeNode* n : opened.catalog.tree().nodesInOrder()) {
        const Tos& record = opened.catalog.recordOf(n);
        full += n->image() == image::FullGroup;
        overbooked += record.kind == kind::Group && record.limit > 0 && n->childCount() > record.limit;
    }
    EXPECT_GE(full, 2);
    EXPECT_GE(overbooked, 1);
}

// The template is generated twice into separate files to prove the output is deterministic, and
// the result is then compared with the installed template.
TEST(TemplateCatalogs, GenerationGivesTheSameBytesAsTheInstalledFile)
{
    QTemporaryDir dir;
    for (const CatalogTemplate& t : CatalogLifecycle::templates()) {
        SCOPED_TRACE(t.caption.toStdString());
        const QString first = dir.filePath(QStringLiteral("a_%1.crvn").arg(t.number));
        const QString second = dir.filePath(QStringLiteral("b_%1.crvn").arg(t.number));
        TemplateSource::generateFile(sourceOf(t.number), first);
        TemplateSource::generateFile(sourceOf(t.number), second);
        const QByteArray bytes = bytesOf(first);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(bytes, bytesOf(second));
        EXPECT_EQ(bytes, bytesOf(CatalogLifecycle::templatePath(t.number))) << "the installed file is stale";
    }
}

namespace {

// Nesting is two spaces per level, and each line is "key: value". The text under сведения,
// примечание and внешняя ссылка sits one level deeper, where a blank line and any extra indent are
// kept. "ссылка: Тренер Орлов" refers forward to a client described later, and "входит в" places
// Серов Петр in a second group as well.
const char* const kSmallDescription = R"(# комментарий
группа: Кружки
  поле 73: Кружки дома творчества
  сведения:
    Первая строка сведений.
    Вторая строка.
  примечание: Как пользоваться этим шаблоном
    Первая строка

      с отступом
  группа: Шахматы
    поле 77: 2
    клиент: Белов Иван
      поле 1: Белов
      поле 2: Иван
      поле 7: +7 (900) 000-00-01
      ссылка: Тренер Орлов
      внешняя ссылка: Сайт
        https://www.example.ru/chess
    клиент: Серов Петр
      входит в: Рисование
  группа: Рисование
    поле 77: 5
  клиент: Тренер Орлов
)";

struct BuiltSession
{
    ScriptedHost host;
    Session session{host};
    Catalog& catalog = session.catalog();

    explicit BuiltSession(const QByteArray& description)
    {
        // The description is parsed and then built into the session directly, without
        // newEmptyCatalog, unlike OpenedTemplate.
        TemplateSource::parse(description, QStringLiteral("t.txt")).buildInto(session);
    }
    const TreeNode* node(const QString& path) const
    {
        // Split with SkipEmptyParts, an empty path returns the first root. Each part moves to the
        // first child with that text, and nullptr comes back as soon as a part is missing.
        const TreeNode* n = catalog.tree().firstRoot();
        for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            const TreeNode* found = nullptr;
            for (const TreeNode* child : childrenOf(n)) {
                // The !found test keeps the first of several equally named children.
                if (child->text() == part && !found)
                    found = child;
            }
            if (!found)
                return nullptr;
            n = found;
        }
        return n;
    }
};

} // namespace

TEST(TemplateSource, BuildsTheDescribedTreeCardsLimitsAndAttachments)
{
    BuiltSession built(kSmallDescription);
    Catalog& catalog = built.catalog;
    const CatalogTree& tree = catalog.tree();

    QStringList outline;
    for (const TreeNode* n : tree.nodesInOrder())
        outline << QStringLiteral("%1%2:%3")
                       .arg(QString(CatalogTree::level(n), QLatin1Char('.')), n->text())
                       .arg(n->image());
    EXPECT_EQ(outline.join(QLatin1Char(' ')), QStringLiteral("Кружки:64 .Шахматы:80 ..Белов Иван:65 ..Серов Петр:65 "
                                                             ".Рисование:64 ..Серов Петр:78 .Тренер Орлов:65"));
    // Building leaves the root selected, which the save test reproduces in the reader before
    // comparing streams.
    EXPECT_EQ(tree.selected(), tree.firstRoot());

    const Tos& root = catalog.recordOf(tree.firstRoot());
    const QStringList rootCard = CardEditor::payloadLines(*root.payload);
    ASSERT_EQ(rootCard.size(), 88);
    EXPECT_EQ(rootCard[0], QString());
    EXPECT_EQ(rootCard[73], QStringLiteral("Кружки дома творчества"));
    EXPECT_EQ(rootCard.mid(86),
              QStringList({QStringLiteral("Первая строка сведений."), QStringLiteral("Вторая строка.")}));
    EXPECT_TRUE(root.payload->endsWith("\r\n"));
    const auto rootChain = chainOf(catalog, tree.firstRoot());
    ASSERT_EQ(rootChain.size(), 1u);
    EXPECT_EQ(rootChain[0]->kind, kind::Note);
    // Note lines are joined with CRLF. The blank line survives, and indent beyond the block's base
    // is kept, so "с отступом" keeps its two spaces.
    EXPECT_EQ(*rootChain[0]->payload, QStringLiteral("Первая строка\r\n\r\n  с отступом\r\n").toUtf8());

    EXPECT_EQ(catalog.recordOf(built.node(QStringLiteral("Шахматы"))).limit, 2);
    EXPECT_EQ(catalog.recordOf(built.node(QStringLiteral("Рисование"))).limit, 5);

    const TreeNode* belov = built.node(QStringLiteral("Шахматы/Белов Иван"));
    const QStringList card = CardEditor::payloadLines(*catalog.recordOf(belov).payload);
    // A client card without сведения has 86 lines, two fewer than the root card.
    ASSERT_EQ(card.size(), 86);
    EXPECT_EQ(card[1], QStringLiteral("Белов"));
    EXPECT_EQ(card[2], QStringLiteral("Иван"));
    EXPECT_EQ(card[7], QStringLiteral("+7 (900) 000-00-01"));
    EXPECT_EQ(card[4], QString());
    const auto chain = chainOf(catalog, belov);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->kind, kind::Link);
    EXPECT_EQ(chain[0]->name, QStringLiteral("Тренер Орлов"));
    // The forward reference resolves to the id of Тренер Орлов, the client described after the
    // link.
    EXPECT_EQ(chain[0]->refId, catalog.recordOf(built.node(QStringLiteral("Тренер Орлов"))).id);
    EXPECT_EQ(chain[1]->kind, kind::ExternalLink);
    EXPECT_EQ(*chain[1]->payload, QByteArray("https://www.example.ru/chess\r\n"));

    const TreeNode* serov = built.node(QStringLiteral("Шахматы/Серов Петр"));
    // A client with no "поле" or сведения lines gets no payload at all, rather than an empty card.
    EXPECT_FALSE(catalog.recordOf(serov).payload.has_value()) << "no card described, none written";
    const auto inclusion = chainOf(catalog, serov);
    ASSERT_EQ(inclusion.size(), 1u);
    EXPECT_EQ(inclusion[0]->kind, kind::GroupInclusion);
    EXPECT_EQ(inclusion[0]->refId, catalog.recordOf(built.node(QStringLiteral("Рисование"))).id);
    // The node under Рисование is an alias and carries the same data as the original Серов Петр.
    EXPECT_EQ(built.node(QStringLiteral("Рисование/Серов Петр"))->data(), serov->data());
}

TEST(TemplateSource, SavedCatalogReadsBackAsBuilt)
{
    BuiltSession built(kSmallDescription);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.crvn"));
    built.session.saveCatalogFile(path, StreamRange::Tree);

    ScriptedHost host;
    Session reader(host);
    reader.newEmptyCatalog();
    ASSERT_TRUE(reader.openCatalogFile(path));
    // The selection is set to match the built session, whose selection is its first root, before
    // the two streams are compared.
    reader.catalog().tree().select(reader.catalog().tree().firstRoot());
    EXPECT_EQ(writeCatalogStream(reader.catalog(), StreamRange::Tree),
              writeCatalogStream(built.catalog, StreamRange::Tree));
    EXPECT_EQ(reader.catalog().tree().nodeCount(), built.catalog.tree().nodeCount());
}

TEST(TemplateSource, LineEndingsAndByteOrderMarkDoNotMatter)
{
    // A UTF-8 byte order mark is prefixed and every LF is turned into CRLF, and the result must
    // build the same stream as the plain text.
    QByteArray crlf = QByteArray("\xEF\xBB\xBF") + kSmallDescription;
    crlf.replace("\n", "\r\n");
    BuiltSession plain(kSmallDescription);
    BuiltSession windows(crlf);
    EXPECT_EQ(writeCatalogStream(windows.catalog, StreamRange::Tree),
              writeCatalogStream(plain.catalog, StreamRange::Tree));
}

TEST(TemplateSource, MalformedDescriptionsNameTheirLine)
{
    struct Case
    {
        const char* description;
        int line; // 0: the message names no line
        const char* fragment;
    };
    static const Case cases[] = {
        {"группа: К\n  клиент А\n", 2, "ключ: значение"},
        {"группа: К\n  телефон: 1\n", 2, "неизвестный ключ \"телефон\""},
        {"группа: К\n\tклиент: А\n", 2, "табуляция"},
        {"группа: К\n  поле 86: x\n", 2, "номер поля \"86\""},
        {"группа: К\n  поле 0: x\n", 2, "номер поля \"0\""},
        {"группа: К\n  поле семь: x\n", 2, "номер поля \"семь\""},
        {"группа: К\n  поле 4: код\n", 2, "заполняет программа"},
        {"группа: К\n  поле 75: 01.01.2024\n", 2, "заполняет программа"},
        {"группа: К\n  поле 77: 5 мест\n", 2, "только цифры"},
        {"группа: К\n  поле 73: А\n  поле 73: Б\n", 3, "уже задано"},
        {"группа: К\n  поле 9:\n", 2, "пустое значение"},
        {"группа: К\n  клиент: А\n    поле 1: А\n   поле 2: Б\n", 4, "отступ 3"},
        {"группа: К\n  клиент:\n", 2, "нет наименования"},
        {"группа: К\nгруппа: Д\n", 2, "одна корневая группа"},
        {"группа: К\nполе 73: К\n", 2, "пишутся с отступом"},
        {"клиент: К\n", 1, "корневой группы"},
        {"  группа: К\n", 1, "без отступа"},
        {"группа: К\n  сведения:\n  клиент: А\n", 2, "нет текста"},
        {"группа: К\n  примечание:\n    текст\n", 2, "нет заголовка"},
        {"группа: К\n  внешняя ссылка: Сайт\n  клиент: А\n", 2, "нет адреса"},
        {"группа: К\n  клиент: А\n    ссылка: Б\n", 3, "\"Б\" не описан"},
        {"группа: К\n  клиент: А\n  клиент: Б\n    входит в: А\n", 4, "не группа"},
        {"группа: К\n  группа: А\n  группа: А\n  клиент: Б\n    ссылка: А\n", 5, "несколько (строки 2 и 3)"},
        {"группа: К\n  группа: А\n    входит в: А\n", 3, "сам на себя"},
        {"группа: К\n  клиент: \xC0\xC1\n", 2, "UTF-8"},
        {"# только комментарий\n\n", 0, "описание пусто"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        try {
            TemplateSource::parse(QByteArray(c.description), QStringLiteral("sb_0.txt"));
            // Reached only when parse returns without throwing, which counts as a failure for that
            // case.
            ADD_FAILURE() << "accepted";
        } catch (const Error& error) {
            const QString where =
                c.line > 0 ? QStringLiteral("\"sb_0.txt\", строка %1: ").arg(c.line) : QStringLiteral("\"sb_0.txt\": ");
            EXPECT_TRUE(error.message().contains(where)) << error.message().toStdString();
            // The fragments are UTF-8 byte literals, so they are decoded before the search.
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.fragment))) << error.message().toStdString();
        }
    }
}

TEST(TemplateSource, MissingDescriptionFileIsAnError)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.crvn"));
    // A missing description must throw, and the output file must not be created.
    EXPECT_THROW(TemplateSource::generateFile(dir.filePath(QStringLiteral("none.txt")), out), Error);
    EXPECT_FALSE(QFile::exists(out));
}
