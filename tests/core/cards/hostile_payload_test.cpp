// Attachment payloads from files made elsewhere, at their worst, for every
// kind: listing the element and opening each attachment either shows it or
// tells what is wrong, and neither touches the catalog.
#include "cards/attachment_list.h"
#include "cards/attachment_window_state.h"
#include "control/associative_attribute.h"
#include "control/electronic_pass.h"
#include "control/parameter_attachment.h"
#include "control/planned_work.h"
#include "control/works_view.h"
#include "platform/regional.h"
#include "support/workspace_fixture.h"
#include "workspace.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <array>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

QByteArray count(qint32 n)
{
    char bytes[4];
    qToLittleEndian<qint32>(n, bytes);
    return QByteArray(bytes, 4);
}

// Strings of the control kinds' codec made of raw bytes, which the codec
// itself would never write.
QByteArray rawStrings(const QByteArray& each, int strings)
{
    QByteArray payload;
    for (int i = 0; i < strings; ++i)
        payload += count(qint32(each.size())) + each;
    return payload;
}

QByteArray smallPicture()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 crc32(const char* data, qsizetype size)
{
    quint32 crc = 0xffffffffu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A picture whose well-formed header claims 100,000 by 100,000 pixels: a
// reader that believed it would ask for 40 GB.
QByteArray hugePictureHeader()
{
    QByteArray png = smallPicture();
    qToBigEndian<quint32>(100000, png.data() + 16);
    qToBigEndian<quint32>(100000, png.data() + 20);
    qToBigEndian<quint32>(crc32(png.constData() + 12, 17), png.data() + 29);
    return png;
}

struct Kind
{
    const char* label;
    char kind;
    QString text; // a picture's format, for instance
    QByteArray valid;
    // Cases of this kind alone.
    std::vector<std::pair<QString, QByteArray>> own = {};
};

std::vector<Kind> kinds()
{
    PlannedWork::Content work;
    work.state = 1;
    work.start = QStringLiteral("05.03.2012");
    work.end = QStringLiteral("06.03.2012");
    work.description = QStringLiteral("Ремонт");
    work.journal = QStringLiteral("05.03.2012 создана");
    ParameterAttachment::Content parameter{QStringLiteral("9,5"), QStringLiteral("1"), QStringLiteral("10"), QString(),
                                           QStringLiteral("журнал")};
    ElectronicPass::Content pass;
    pass.document = QStringLiteral("Паспорт");
    pass.code = QStringLiteral("12345");
    pass.registered = QStringLiteral("05.03.2012");
    pass.identification = QStringLiteral("карта 7");
    const QByteArray passWithoutPhoto = ElectronicPass::payload(pass, false);
    pass.photo = smallPicture();
    AssociativeAttribute::Content attribute{QStringLiteral("Цвет"), QStringLiteral("Синий"), QStringLiteral("о нем")};
    return {
        {"file", kind::File, QStringLiteral(".txt"), "содержимое файла"},
        {"picture", kind::Image, QStringLiteral(".png"), smallPicture()},
        {"note", kind::Note, QString(), "строка 1\r\nстрока 2\r\n"},
        {"external link", kind::ExternalLink, QString(), "http://example.ru/\r\nсайт\r\n"},
        {"link", kind::Link, QString(), {}},
        {"group inclusion", kind::GroupInclusion, QString(), {}},
        {"event", kind::Event, QString(), "\r\nописание\r\n"},
        {"parameter", kind::Parameter, QString(), ParameterAttachment::payload(parameter)},
        {"planned work", kind::Work, QString(), PlannedWork::payload(work)},
        {"pass",
         kind::Pass,
         QString(),
         ElectronicPass::payload(pass, true),
         {{"photo claiming 100,000 by 100,000 pixels", passWithoutPhoto + hugePictureHeader()},
          {"photo of NUL bytes", passWithoutPhoto + QByteArray(1024, '\0')}}},
        {"associative attribute", kind::Attribute, QString(), AssociativeAttribute::payload(attribute)},
        {"macro process", kind::Process, QString(), "(MY:A x)\r\n"},
    };
}

// What may be in a catalog compared field by field: payloads are compared as
// bytes, which a text dump of ten megabytes would make slow.
struct Snapshot
{
    struct Row
    {
        QString name, text;
        char kind;
        qint64 id, refId;
        int next, limit;
        double value;
        bool flag;
        std::optional<QByteArray> payload;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows;
    QStringList nodes;
    bool modified = false;
    bool operator==(const Snapshot&) const = default;
    // What differs from other, for the failure message.
    std::string difference(const Snapshot& other) const
    {
        if (modified != other.modified)
            return modified ? "marked modified" : "no longer marked modified";
        if (nodes != other.nodes)
            return "tree: " + nodes.join(QLatin1Char('|')).toStdString();
        for (std::size_t i = 0; i < std::min(rows.size(), other.rows.size()); ++i) {
            if (!(rows[i] == other.rows[i]))
                return "record " + std::to_string(i) + " now named " + rows[i].name.left(60).toStdString() +
                       " with text " + rows[i].text.left(60).toStdString();
        }
        return "records: " + std::to_string(rows.size()) + " were " + std::to_string(other.rows.size());
    }

    explicit Snapshot(const Catalog& catalog) : modified(catalog.isModified())
    {
        const ElementTable& table = catalog.table();
        for (int i = 0; i <= table.count(); ++i) {
            const Tos& r = table[i];
            rows.push_back({r.name, r.text, r.kind, r.id, r.refId, r.next, r.limit, r.value, r.flag, r.payload});
        }
        for (TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n))
            nodes << QStringLiteral("%1 %2 %3 %4").arg(n->text()).arg(n->image()).arg(n->data()).arg(n->isExpanded());
    }
};

} // namespace

namespace {

using Payloads = std::vector<std::pair<QString, std::optional<QByteArray>>>;

// Attaches the payloads to one client, lists it, opens every attachment in
// turn, then runs the views that read every attachment of a kind.
void openEachOf(const Kind& k, const Payloads& payloads)
{
    corvane::testing::WorkspaceFixture f;
    TreeNode* owner = f.build.client(f.root, QStringLiteral("Владелец"));
    TreeNode* other = f.build.client(f.root, QStringLiteral("Другой"));
    const qint64 otherId = f.catalog.recordOf(other).id;
    // The moments a stream can carry, from its earliest to its latest day
    // (events and works show them).
    const std::array<double, 3> moments = {*Regional::parseDateTime(QStringLiteral("01.01.-99999")),
                                           *Regional::parseDateTime(QStringLiteral("31.12.99999 23:59:59")), 0.0};
    std::size_t made = 0;
    for (const auto& [label, payload] : payloads) {
        Tos& stored = f.catalog.table()[f.build.attach(owner, k.kind, label, payload)];
        stored.text = k.text;
        stored.value = moments[made++ % moments.size()];
        // Links name their target by Id: one that exists, and not.
        stored.refId = payload && payload->size() % 2 ? otherId : -5;
        // A link shows and stores its target's present name: give it that
        // name already, so that opening it has nothing to store.
        if ((k.kind == kind::Link || k.kind == kind::GroupInclusion) && stored.refId == otherId)
            stored.name = QStringLiteral("Другой");
    }
    f.catalog.clearModified();
    f.show(owner);
    ASSERT_EQ(f.list.count(), int(payloads.size()));
    const Snapshot before(f.catalog);

    for (int row = 0; row < f.list.count(); ++row) {
        SCOPED_TRACE(payloads[std::size_t(row)].first.toStdString());
        const qsizetype errors = f.host.errors.size();
        const qsizetype warnings = f.host.warnings.size();
        f.list.select(row);
        f.window.openAttachment();
        // Shown, or told why not (a link whose element is gone warns).
        EXPECT_TRUE(f.window.isOpen() || f.host.errors.size() > errors || f.host.warnings.size() > warnings);
        for (const QString& message : f.host.errors.mid(errors) + f.host.warnings.mid(warnings))
            EXPECT_FALSE(message.isEmpty());
        f.window.close();
        const Snapshot after(f.catalog);
        ASSERT_TRUE(after == before) << "opening changed the catalog: " << after.difference(before);
    }

    f.ws.works().operation(PlannedWork::ShowView);
    f.ws.attributes().openSearch();
    f.ws.attributes().search();
    f.ws.attributes().clearMarks();
    f.show(owner);
    const Snapshot after(f.catalog);
    EXPECT_TRUE(after == before) << "a view changed the catalog: " << after.difference(before);
}

} // namespace

// One test per kind, by its place in kinds(): the payloads are built once the
// application runs, not while the tests are registered.
class HostilePayload : public ::testing::TestWithParam<int>
{
};

TEST_P(HostilePayload, OpensOrTellsTheDamageAndLeavesTheCatalogAlone)
{
    const QByteArray tenMegabytes(10 << 20, 'x');
    const std::vector<Kind> all = kinds();
    ASSERT_EQ(all.size(), 12u) << "a kind without a test name";
    const Kind& k = all[std::size_t(GetParam())];
    {
        SCOPED_TRACE(k.label);
        Payloads payloads = {
            {"none", std::nullopt},
            {"empty", QByteArray()},
            {"valid", k.valid},
            {"negative count", count(-1) + "abcdef"},
            {"huge count", count(0x7fffffff) + "abcdef"},
            {"count one past the end", count(7) + "abcdef"},
            {"invalid UTF-8", QByteArray("\x80\xbf\xc0\xaf\xe2\x82\xfe\xff", 8)},
            {"strings of invalid UTF-8", rawStrings(QByteArray("\xc0\xaf\xed\xa0\x80\xff", 6), 8)},
            {"strings in windows-1251", rawStrings("\xc8\xe2\xe0\xed\xee\xe2", 8)},
            {"NUL bytes", QByteArray(64, '\0')},
            {"strings of NUL bytes", rawStrings(QByteArray(5, '\0'), 8)},
            {"a picture claiming 100,000 by 100,000 pixels", hugePictureHeader()},
            {"valid with NUL bytes after it", k.valid + QByteArray(16, '\0')},
        };
        for (const auto& [label, payload] : k.own)
            payloads.push_back({label, payload});
        for (qsizetype size = 1; size < k.valid.size(); ++size)
            payloads.push_back({QStringLiteral("cut to %1 bytes").arg(size), k.valid.left(size)});
        openEachOf(k, payloads);
        // Apart, so that the small cases do not pay for them: some panels
        // list the texts of every attachment of their kind.
        openEachOf(k, {{"10 MB single line", tenMegabytes},
                       {"10 MB single-line string", rawStrings(tenMegabytes, 1) + rawStrings("1", 7)},
                       {"256 KB of digits in every string", rawStrings(QByteArray(256 << 10, '7'), 8)},
                       {"256 KB of spaces in every string", rawStrings(QByteArray(256 << 10, ' '), 8)}});
    }
}

std::string kindTestName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"File",  "Picture",   "Note", "ExternalLink", "Link",      "GroupInclusion",
                                        "Event", "Parameter", "Work", "Pass",         "Attribute", "Process"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HostilePayload, ::testing::Range(0, 12), kindTestName);
