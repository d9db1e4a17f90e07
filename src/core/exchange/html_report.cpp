/*
 * Writes the HTML report page: for each node from the given one to the end of its branch (or the
 * node alone) a heading and a card table, optionally followed by each attachment as a section of
 * its own. Writer holds the catalog and the ReportPage and appends into the page's byte buffer,
 * which write offers to flush after every element; attachment files and link pages go beside the
 * page through ReportPage. Card rows are first built straight from the stored UTF-8 and, when that
 * byte path meets text it does not take, rebuilt from decoded lines. Writer's link-target map is
 * built on the first link and kept for the whole report.
 */
#include "html_report.h"

#include "cards/card_editor.h"
#include "cards/card_fields.h"
#include "cards/event_attachment.h"
#include "cards/link_attachment.h"
#include "catalog/catalog.h"
#include "catalog/tree_editor.h"
#include "control/parameter_attachment.h"
#include "exchange/html_text.h"
#include "exchange/report_lines.h"
#include "exchange/report_page.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/paths.h"

#include <QUrl>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace corvane {
namespace {

// Ending of every "Открыть" anchor; each caller writes the opening "<a href=\"…\"" in front of it.
const QString kOpen = QStringLiteral("> Открыть </a> ");

QString brLine(const QString& text)
{
    return QStringLiteral("<br> ") + html::escape(text);
}

// Appends the literal without its terminating zero, so N - 1 bytes.
template <std::size_t N> void appendLiteral(QByteArray& out, const char (&ascii)[N])
{
    out.append(ascii, N - 1);
}

// The start of a card row up to its value, as page bytes, for every field.
const std::array<QByteArray, card_fields::kFieldCount + 1>& rowStarts()
{
    // Built once on first use; index 0 stays empty because field numbers start at 1, so starts[i]
    // is the row start of field i.
    static const auto starts = [] {
        std::array<QByteArray, card_fields::kFieldCount + 1> made;
        for (int i = 1; i <= card_fields::kFieldCount; ++i) {
            appendLiteral(made[std::size_t(i)], "<TR > <TD><b>");
            html::appendEscapedPageBytes(made[std::size_t(i)], card_fields::caption(i));
            appendLiteral(made[std::size_t(i)], "</b></TD><TD>");
        }
        return made;
    }();
    return starts;
}

constexpr std::string_view kRowEnd = "</TD></TR>\r\n";
// A value longer than this is converted in pieces, so that the room set
// aside for it stays small.
constexpr qsizetype kLongLine = 1 << 16;

// The card's rows straight from its stored UTF-8, line by line, without
// decoding the card into strings. False, with part of the rows appended,
// for a card holding text the byte path does not take (see
// html::appendEscapedUtf8).
bool appendCardRowsFromBytes(QByteArray& out, const QByteArray& payload, char kind)
{
    // Kinds other than client and group have no card rows; true here means nothing more to do, not
    // a fallback.
    const bool client = kind == kind::Client;
    if (!client && kind != kind::Group)
        return true;
    const auto& starts = rowStarts();
    const int first = client ? 1 : card_fields::kLastClientField + 1;
    const int last = client ? card_fields::kLastClientField : card_fields::kFieldCount;
    const char* p = payload.constData();
    const char* const end = p + payload.size();
    // Payload line i is field i; the loop stops after field last or at the end of the payload, so
    // further lines are ignored.
    for (int i = 0; p < end && i <= last; ++i) {
        const char* q = p;
        while (q < end && *q != '\r' && *q != '\n')
            ++q;
        // Over kLongLine bytes the value goes through appendEscapedUtf8 in pieces instead of
        // reserving kMostBytesPerUtf8Byte bytes for each of its bytes at once.
        if (i >= first && q - p > kLongLine) {
            out.append(starts[std::size_t(i)]);
            if (!html::appendEscapedUtf8(out, QByteArrayView(p, q - p)))
                return false;
            out.append(kRowEnd.data(), qsizetype(kRowEnd.size()));
        } else if (i >= first && q > p) {
            // The row is written into room set aside for its longest form.
            const QByteArray& start = starts[std::size_t(i)];
            const qsizetype size = out.size();
            // Room for the worst case, e.g. the 12-byte UTF-8 value "Иванов" reserves 72 bytes for
            // the value, of which its windows-1251 form uses 6; the resize after the row shrinks
            // out back to what was written.
            out.resize(size + start.size() + (q - p) * html::kMostBytesPerUtf8Byte + kRowEnd.size());
            char* o = out.data() + size;
            std::memcpy(o, start.constData(), std::size_t(start.size()));
            o = html::writeEscapedUtf8(o + start.size(), QByteArrayView(p, q - p));
            // On failure out still holds the reserved room; appendCardRows truncates it away
            // before rebuilding.
            if (!o)
                return false;
            std::memcpy(o, kRowEnd.data(), kRowEnd.size());
            out.resize(o + kRowEnd.size() - out.constData());
        }
        // A break is CRLF, a lone CR or a lone LF, each ending one line, so empty fields between
        // breaks keep the numbering; an empty line writes no row.
        p = q;
        if (p < end)
            p += *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
    }
    return true;
}

void appendCardRows(QByteArray& out, const QByteArray& payload, char kind)
{
    // Remembered so a failed byte path is undone completely; otherwise the fallback rows would
    // follow a half-written one.
    const qsizetype start = out.size();
    if (appendCardRowsFromBytes(out, payload, kind))
        return;
    out.truncate(start);
    const auto& starts = rowStarts();
    // The fallback decodes the whole card; its kind rule matches the byte path and
    // HtmlReport::cardRows.
    const QStringList lines = CardEditor::payloadLines(payload);
    const bool client = kind == kind::Client;
    // A short card stops at its last line, a long one at kFieldCount.
    const int last = std::min<int>(int(lines.size()) - 1, card_fields::kFieldCount);
    for (int i = 1; i <= last; ++i) {
        const bool shown = i <= card_fields::kLastClientField ? client : kind == kind::Group;
        if (!shown || lines.at(i).isEmpty())
            continue;
        out.append(starts[std::size_t(i)]);
        html::appendEscapedPageBytes(out, lines.at(i));
        appendLiteral(out, "</TD></TR>\r\n");
    }
}

// Lives for one write call, so its link-target map shows the catalog as it was when the first link
// was written.
class Writer
{
public:
    Writer(const Catalog& catalog, ReportPage& page) : catalog_(catalog), page_(page) {}

    void element(const TreeNode* node, const TreeNode* current);
    void attachments(const TreeNode* node);

private:
    // One line "<br> " and the text.
    void br(const QString& text)
    {
        QByteArray& out = page_.bytes();
        appendLiteral(out, "<br> ");
        html::appendEscapedPageBytes(out, text);
        page_.endLine();
    }
    void attachment(const Tos& a);
    void linkSection(const Tos& a);
    void kindLines(const Tos& a, const ReportKind& entry);
    // The record shown by the first node in tree order with id and a card.
    const Tos* linkTarget(qint64 id);

    const Catalog& catalog_;
    ReportPage& page_;
    // Built on the first link, once for the whole report.
    std::optional<std::unordered_map<qint64, int>> targets_;
};

// The largest part of a report of a big branch: built as bytes in the page's
// buffer, with no string made per line.
void Writer::element(const TreeNode* node, const TreeNode* current)
{
    const Tos& r = catalog_.recordOf(node);
    QByteArray& out = page_.bytes();
    appendLiteral(out, "<hr><h2> ");
    // The report's own node shows its name alone followed by a rule; every other node is prefixed
    // with its outline number relative to that node.
    if (node == current) {
        html::appendEscapedPageBytes(out, r.name);
        appendLiteral(out, " </h2><hr> ");
    } else {
        TreeEditor::appendOutlineNumber(out, node, current);
        appendLiteral(out, "  ");
        html::appendEscapedPageBytes(out, r.name);
        appendLiteral(out, " </h2>");
    }
    page_.endLine();
    // An element without a card gets only its heading, no table.
    if (!r.payload)
        return;
    appendLiteral(out, "<TABLE > \r\n");
    appendCardRows(out, *r.payload, r.kind);
    appendLiteral(out, "</TABLE > \r\n");
}

void Writer::attachments(const TreeNode* node)
{
    const ElementTable& table = catalog_.table();
    const Tos& owner = catalog_.recordOf(node);
    // Attachments form a chain through next, starting at the owner's record; the walk ends at 0 or
    // at an index the table does not hold.
    for (int i = owner.next; i != 0 && table.isValidIndex(i); i = table[i].next)
        attachment(table[i]);
}

void Writer::attachment(const Tos& a)
{
    const ReportKind* entry = report_lines::find(a.kind);
    // Kinds with neither a report_lines entry nor a case below are skipped without even a heading,
    // so the default case is reached only when entry was found.
    const bool known = entry || a.kind == kind::File || a.kind == kind::Image || a.kind == kind::Link ||
                       a.kind == kind::GroupInclusion || a.kind == kind::ExternalLink || a.kind == kind::Note ||
                       a.kind == kind::Event || a.kind == kind::Parameter;
    if (!known)
        return;
    page_.add(QStringLiteral("<h3> ") + html::escape(a.name) + QStringLiteral(" </h3>"));
    // An attachment without payload is treated as empty bytes.
    const QByteArray payload = a.payload.value_or(QByteArray());
    switch (a.kind) {
    case kind::File: {
        const QString name = page_.reserveName(a.name, a.text);
        page_.writeFile(name, payload);
        page_.add(QStringLiteral("<a href=\"") + page_.reference(name) + QLatin1Char('"') + kOpen);
        return;
    }
    case kind::Image: {
        const QString name = page_.reserveName(a.name, a.text);
        page_.writeFile(name, payload);
        page_.add(QStringLiteral("<img src=\"") + page_.reference(name) + QStringLiteral("\"  vspace=0 border=0 >"));
        return;
    }
    case kind::Link:
    case kind::GroupInclusion:
        linkSection(a);
        return;
    case kind::ExternalLink: {
        QString address = QString::fromUtf8(payload).trimmed();
        if (!address.contains(QLatin1Char(':')))
            address.prepend(QStringLiteral("http://"));
        page_.add(QStringLiteral("<a href=\"") + html::addressReference(address) + QLatin1Char('"') + kOpen);
        return;
    }
    case kind::Note:
        for (const QString& line : CardEditor::payloadLines(payload))
            br(line);
        return;
    case kind::Event: {
        QStringList lines = CardEditor::payloadLines(payload);
        // An empty line separates the event's text from its date and time line.
        lines << QString()
              << QStringLiteral("Дата события: ") + EventAttachment::dateText(a.value) + QStringLiteral("  Время:") +
                     EventAttachment::timeText(a.value);
        for (const QString& line : lines)
            br(line);
        return;
    }
    case kind::Parameter: {
        QString value;
        // Only Error is caught; the heading is already on the page, so a damaged parameter shows
        // an empty value.
        try {
            value = ParameterAttachment::read(a).value;
        } catch (const Error&) {
            // A damaged parameter still shows its heading; it has no value to show.
        }
        page_.add(QStringLiteral("<br> Значение парамера = ") + html::escape(value));
        return;
    }
    default:
        // entry is non-null here: kinds without an entry were either handled above or rejected by
        // known.
        kindLines(a, *entry);
    }
}

void Writer::linkSection(const Tos& a)
{
    // Every link gets a small page of its own; the anchor is written even when no target is found,
    // the page file only when one is.
    const QString name = page_.reserveName(a.name, QStringLiteral(".htm"));
    page_.add(QStringLiteral("<a href=\"") + page_.reference(name) + QLatin1Char('"') + kOpen);
    const Tos* target = linkTarget(a.refId);
    if (!target)
        return;
    QByteArray bytes;
    // Each line is converted to page bytes and ended with CRLF; the page is written whole at the
    // end.
    auto line = [&bytes](const QString& text) {
        bytes += html::pageBytes(text) + "\r\n";
    };
    line(ReportPage::headLine(page_.title()));
    line(QStringLiteral("<BODY>"));
    line(QStringLiteral("<h3> ") + html::escape(target->name) + QStringLiteral(" </h3>"));
    for (const QString& text : LinkAttachment::cardPreview(*target))
        line(brLine(text));
    line(QStringLiteral("</BODY>"));
    line(QStringLiteral("</HTML>"));
    page_.writeFile(name, bytes);
}

const Tos* Writer::linkTarget(qint64 id)
{
    // Built once, so a report with many links walks the tree once; only records with a card count,
    // and try_emplace keeps the first node in tree order for each id.
    if (!targets_) {
        targets_.emplace();
        for (TreeNode* n = catalog_.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
            const Tos& record = catalog_.recordOf(n);
            if (record.payload)
                targets_->try_emplace(record.id, n->data());
        }
    }
    const auto found = targets_->find(id);
    // The map holds table indexes taken from the node's data, so the record is read back from the
    // table.
    return found != targets_->end() ? &catalog_.table()[found->second] : nullptr;
}

void Writer::kindLines(const Tos& a, const ReportKind& entry)
{
    QStringList lines;
    QStringList journal;
    QByteArray picture;
    try {
        // Any Error from the entry's functions replaces the whole section with one line holding
        // its message.
        lines = entry.lines(a);
        if (entry.journal)
            journal = entry.journal(a);
        // A picture is asked for only when the attachment's text is not empty.
        if (entry.picture && !a.text.isEmpty())
            picture = entry.picture(a);
    } catch (const Error& error) {
        br(error.message());
        return;
    }
    // Entries with neither a picture nor a journal function give plain lines; the others get a
    // two-cell table, picture left at width 300, lines right, then the journal.
    if (!entry.picture && !entry.journal) {
        for (const QString& line : lines)
            br(line);
        return;
    }
    page_.add(QStringLiteral("<TABLE > <TR> <TD valign=top>"));
    // The picture cell stays empty when no picture was produced.
    if (!picture.isEmpty()) {
        const QString name = page_.reserveName(a.name, a.text);
        page_.writeFile(name, picture);
        page_.add(QStringLiteral("<img src=\"") + page_.reference(name) +
                  QStringLiteral("\"  vspace=0 border=0  width=300 >"));
    }
    page_.add(QStringLiteral("</TD><TD>"));
    for (const QString& line : lines)
        br(line);
    page_.add(QStringLiteral("</TD></TR></TABLE > <br><b> Журнал </b><br> "));
    for (const QString& line : journal)
        br(line);
}

} // namespace

int HtmlReport::number(const Options& options)
{
    // The number picks the page file, so each of the four kinds of report replaces only its own
    // earlier page.
    if (options.attachments)
        return options.branch ? 7 : 5;
    return options.branch ? 17 : 15;
}

QString HtmlReport::pagePath(int number)
{
    return paths::workFolder() + QStringLiteral("report_%1.htm").arg(number);
}

QList<std::pair<QString, QString>> HtmlReport::cardRows(const QStringList& cardLines, char kind)
{
    QList<std::pair<QString, QString>> rows;
    const bool client = kind == kind::Client;
    const bool group = kind == kind::Group;
    const int last = std::min<int>(int(cardLines.size()) - 1, card_fields::kFieldCount);
    for (int i = 1; i <= last; ++i) {
        const bool shown = i <= card_fields::kLastClientField ? client : group;
        if (shown && !cardLines.at(i).isEmpty())
            rows.append({card_fields::caption(i), cardLines.at(i)});
    }
    return rows;
}

bool HtmlReport::write(const Catalog& catalog, const TreeNode* node, const Options& options, const QString& path,
                       const Progress& progress)
{
    // Checked before the page is opened, so a missing node touches no file.
    if (!node)
        throw Error(QStringLiteral("Не выбран элемент для отчета"));
    ReportPage page(path);
    Writer writer(catalog, page);
    page.writeHead();
    // end is the first node outside the report: the one after the whole branch, or simply the next
    // node in order.
    const TreeNode* end = options.branch ? CatalogTree::nextAfterBranch(node) : CatalogTree::nextInOrder(node);
    // The progress maximum: one element, or the node count of the branch.
    const int maximum = options.branch ? CatalogTree::branchSize(node) : 1;
    int position = 0;
    for (const TreeNode* n = node; n && n != end; n = CatalogTree::nextInOrder(n)) {
        writer.element(n, node);
        if (options.attachments)
            writer.attachments(n);
        // Gives the page the chance to write out its buffer after each element, so a big branch
        // need not stay in memory whole.
        page.flushIfFull();
        // Often enough to move a bar and answer a cancel, rarely enough to
        // cost nothing. A stopped page is dropped with its files.
        if (progress && (++position % 256 == 0 || position == maximum) && !progress(position, maximum))
            return false;
    }
    // Reached only when every element was written; a stop returns before the page is ended.
    page.writeEnd();
    return true;
}

QString HtmlReport::run(const Catalog& catalog, const TreeNode* node, const Options& options, const Progress& progress)
{
    const QString path = pagePath(number(options));
    // A stop gives an empty path and opens nothing.
    if (!write(catalog, node, options, path, progress))
        return QString();
    // Opened through the host as a file URL built from the local path.
    catalog.host().openWithShell(QUrl::fromLocalFile(path));
    return path;
}

} // namespace corvane
