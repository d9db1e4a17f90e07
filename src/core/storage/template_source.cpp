// Reader of template descriptions and the builder of their catalogs. The
// reader checks everything, references included, before a catalog is
// touched; building then cannot fail on account of the description.
#include "template_source.h"

#include "cards/card_editor.h"
#include "catalog/images.h"
#include "catalog/session.h"
#include "platform/error.h"
#include "platform/host.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringDecoder>
#include <QTimeZone>
#include <QtEndian>
#include <unordered_map>

namespace corvane {
namespace {

// The keys a line may carry before its colon, compared exactly after trimming; a field key is
// kField, one space and the field number, so "поле 5" reaches setField with "5".
const QString kGroup = QStringLiteral("группа");
const QString kClient = QStringLiteral("клиент");
const QString kField = QStringLiteral("поле");
const QString kText = QStringLiteral("сведения");
const QString kNote = QStringLiteral("примечание");
const QString kExternalLink = QStringLiteral("внешняя ссылка");
const QString kProcess = QStringLiteral("процесс");
const QString kLink = QStringLiteral("ссылка");
const QString kInclusion = QStringLiteral("входит в");

// One physical line of the description, numbered from 1 for messages. indent counts leading spaces
// only, so a tab after them stays at the front of text, where splitLines rejects it.
struct SourceLine
{
    int number = 0;
    int indent = 0;
    QString text; // without the indentation and trailing spaces
    bool blank() const { return text.isEmpty(); }
    bool comment() const { return text.startsWith(QLatin1Char('#')); }
};

// The registration codes and dates are the first edit's to fill.
bool isProgramField(int k)
{
    using F = CardEditor::Field;
    return k == F::ClientCode || k == F::ClientRegistered || k == F::ClientChanged || k == F::GroupCode ||
           k == F::GroupRegistered || k == F::GroupChanged;
}

// Turns description bytes into an Element tree: splitLines fills lines_, parseItem walks them with
// stack_ holding the open elements by indentation, and checkReferences runs only once the whole
// tree exists, so a link may name an element described further down. Every fault throws through
// fail, so a returned tree has passed every check.
class DescriptionParser
{
public:
    explicit DescriptionParser(const QString& sourceName) : sourceName_(sourceName) {}

    // Blank and comment lines are skipped at any indentation, so they neither close open elements
    // nor fix a sibling indent. lines_, stack_ and rootSeen_ are not reset, so each parse needs a
    // fresh parser, as TemplateSource::parse builds one per call.
    TemplateSource::Element parse(const QByteArray& source)
    {
        splitLines(source);
        std::size_t i = 0;
        while (i < lines_.size()) {
            const SourceLine& line = lines_[i];
            if (line.blank() || line.comment()) {
                ++i;
                continue;
            }
            i = parseItem(i);
        }
        if (!rootSeen_)
            fail(0, QStringLiteral("описание пусто: оно начинается с корневой группы (\"группа: Наименование\")"));
        checkReferences();
        return std::move(root_);
    }

private:
    // An open element with the indentation of its own line. childIndent stays -1 until the first
    // child line sets it; every later child must match it exactly.
    struct Frame
    {
        int indent;
        TemplateSource::Element* element;
        int childIndent = -1;
    };

    // A line of 0 or less, as for an empty description, leaves the line number out of the message.
    [[noreturn]] void fail(int line, const QString& what) const
    {
        if (line <= 0)
            throw Error(QStringLiteral("Описание шаблона \"%1\": %2").arg(sourceName_, what));
        throw Error(
            QStringLiteral("Описание шаблона \"%1\", строка %2: %3").arg(sourceName_, QString::number(line), what));
    }

    void splitLines(const QByteArray& source)
    {
        QByteArrayView rest(source);
        // A UTF-8 byte-order mark at the very start is dropped so it does not become part of the
        // first key.
        if (rest.startsWith("\xEF\xBB\xBF"))
            rest = rest.sliced(3);
        int number = 0;
        while (!rest.isEmpty() || number == 0) {
            ++number;
            const qsizetype end = rest.indexOf('\n');
            QByteArrayView raw = end < 0 ? rest : rest.first(end);
            rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
            // Strips the carriage return of a CRLF line end, so Windows-edited files give the same
            // lines.
            if (raw.endsWith('\r'))
                raw.chop(1);
            // Each line is decoded alone with a fresh stateless decoder, so a bad byte sequence is
            // reported on its own line and cannot spill into the next.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = decoder.decode(raw);
            if (decoder.hasError())
                fail(number, QStringLiteral("текст не в кодировке UTF-8"));
            SourceLine line;
            line.number = number;
            while (line.indent < text.size() && text[line.indent] == QLatin1Char(' '))
                ++line.indent;
            line.text = text.mid(line.indent);
            // Trailing spaces are invisible in an editor; they must not
            // change the catalog.
            while (!line.text.isEmpty() && line.text.back().isSpace())
                line.text.chop(1);
            // Spaces are already stripped, so a leading tab here means a tab inside the
            // indentation, as in "  \tгруппа: X". A line of tabs alone was already trimmed to
            // blank.
            if (line.text.startsWith(QLatin1Char('\t')))
                fail(number, QStringLiteral("табуляция в отступе: отступы делаются пробелами"));
            lines_.push_back(line);
        }
    }

    std::size_t parseItem(std::size_t i)
    {
        const SourceLine& line = lines_[i];
        const qsizetype colon = line.text.indexOf(QLatin1Char(':'));
        if (colon < 0)
            fail(line.number, QStringLiteral("ожидается строка вида \"ключ: значение\", а не \"%1\"").arg(line.text));
        const QString key = line.text.left(colon).trimmed();
        const QString value = line.text.mid(colon + 1).trimmed();

        // Frames at this line's indentation or deeper are closed. Example: root at 0, a group at
        // 2, a field at 4 goes to the group; a following line at 2 pops the group and belongs to
        // the root. A second line at 0 empties the stack and reaches parseRoot, which rejects it.
        while (!stack_.empty() && stack_.back().indent >= line.indent)
            stack_.pop_back();
        if (stack_.empty())
            return parseRoot(i, key, value);

        Frame& parent = stack_.back();
        // Siblings must line up exactly: if the root's first child sits at 4, a later line at 2
        // fails here. A line deeper than the last child is not compared, because that child's own
        // frame is then on top.
        if (parent.childIndent < 0)
            parent.childIndent = line.indent;
        else if (line.indent != parent.childIndent)
            fail(line.number, QStringLiteral("отступ %1 не совпадает с отступом соседних строк (%2)")
                                  .arg(line.indent)
                                  .arg(parent.childIndent));
        TemplateSource::Element& owner = *parent.element;

        if (key == kGroup || key == kClient) {
            if (value.isEmpty())
                fail(line.number, QStringLiteral("нет наименования элемента"));
            // Only the last child of the owner is on the stack, so growing
            // the owner's list moves nothing the stack points to.
            owner.children.push_back(element(key, value, line.number));
            stack_.push_back({line.indent, &owner.children.back()});
            return i + 1;
        }
        // Only the text after kField and one space is passed on; setField trims it and checks the
        // number.
        if (key.startsWith(kField + QLatin1Char(' '))) {
            setField(owner, key.mid(kField.size() + 1), value, line.number);
            return i + 1;
        }
        // A value on the key's line becomes the first text line, followed by the indented body;
        // both empty is an error.
        if (key == kText) {
            if (!owner.text.isEmpty())
                fail(line.number, QStringLiteral("дополнительные сведения уже даны выше"));
            QStringList text;
            if (!value.isEmpty())
                text << value;
            const std::size_t next = readBody(i, text);
            if (text.isEmpty())
                fail(line.number, QStringLiteral("нет текста дополнительных сведений"));
            owner.text = text;
            return next;
        }
        // Notes and processes may have an empty body; an external link needs its address below.
        // readBody consumes the indented lines so they are never read as keys.
        if (key == kNote || key == kExternalLink || key == kProcess) {
            TemplateSource::Attachment attachment;
            attachment.kind = key == kNote ? kind::Note : key == kProcess ? kind::Process : kind::ExternalLink;
            attachment.title = value;
            attachment.line = line.number;
            if (value.isEmpty())
                fail(line.number, QStringLiteral("нет заголовка после \"%1:\"").arg(key));
            const std::size_t next = readBody(i, attachment.lines);
            if (attachment.kind == kind::ExternalLink && attachment.lines.isEmpty())
                fail(line.number, QStringLiteral("нет адреса внешней ссылки (строкой ниже, с отступом)"));
            owner.attachments.push_back(attachment);
            return next;
        }
        // Only the target's name is stored; whether it exists, is unique and fits is checked after
        // the whole tree is read.
        if (key == kLink || key == kInclusion) {
            if (value.isEmpty())
                fail(line.number, QStringLiteral("нет наименования элемента, на который указывает \"%1\"").arg(key));
            TemplateSource::Attachment attachment;
            attachment.kind = key == kLink ? kind::Link : kind::GroupInclusion;
            attachment.title = value;
            attachment.line = line.number;
            owner.attachments.push_back(attachment);
            return i + 1;
        }
        // fail is [[noreturn]], so an unknown key ends the parse with no return value needed.
        fail(line.number, QStringLiteral("неизвестный ключ \"%1\"").arg(key));
    }

    std::size_t parseRoot(std::size_t i, const QString& key, const QString& value)
    {
        const SourceLine& line = lines_[i];
        if (line.indent != 0)
            fail(line.number, QStringLiteral("корневая группа пишется без отступа"));
        if (rootSeen_)
            fail(line.number,
                 QStringLiteral("строка без отступа после корневой группы: у шаблона одна корневая группа, "
                                "ее поля и элементы пишутся с отступом"));
        if (key != kGroup)
            fail(line.number, QStringLiteral("описание начинается с корневой группы (\"группа: Наименование\")"));
        if (value.isEmpty())
            fail(line.number, QStringLiteral("нет наименования корневой группы"));
        root_ = element(key, value, line.number);
        rootSeen_ = true;
        // The root's frame has indent 0, so any line at indent 0 after it pops it and goes back to
        // parseRoot.
        stack_.push_back({0, &root_});
        return i + 1;
    }

    static TemplateSource::Element element(const QString& key, const QString& name, int line)
    {
        TemplateSource::Element e;
        // Any key other than kGroup gives a client; callers pass only kGroup or kClient.
        e.kind = key == kGroup ? kind::Group : kind::Client;
        e.name = name;
        e.line = line;
        return e;
    }

    void setField(TemplateSource::Element& owner, const QString& numberText, const QString& value, int line)
    {
        bool ok = false;
        const int k = numberText.trimmed().toInt(&ok);
        // Range check before any other, so "0", "x" or one above kFieldCount fail with the same
        // message.
        if (!ok || k < 1 || k > CardEditor::kFieldCount)
            fail(line, QStringLiteral("номер поля \"%1\" не число от 1 до %2")
                           .arg(numberText, QString::number(CardEditor::kFieldCount)));
        if (isProgramField(k))
            fail(line, QStringLiteral("поле %1 (регистрационный код или дата) заполняет программа").arg(k));
        if (owner.fields.count(k))
            fail(line, QStringLiteral("поле %1 уже задано выше").arg(k));
        if (value.isEmpty())
            fail(line, QStringLiteral("пустое значение поля %1").arg(k));
        // Only ASCII digits are accepted, with no sign, spaces or separators.
        if (k == CardEditor::MemberLimit) {
            for (const QChar c : value) {
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    fail(
                        line,
                        QStringLiteral("поле 77 (участников не более) принимает только цифры, а не \"%1\"").arg(value));
            }
        }
        owner.fields.emplace(k, value);
    }

    // The lines below a key that are empty or indented deeper than the key,
    // less the indentation of the first of them. Empty lines at the end
    // belong to nothing.
    std::size_t readBody(std::size_t i, QStringList& body) const
    {
        const int keyIndent = lines_[i].indent;
        std::size_t end = i + 1;
        int bodyIndent = -1;
        std::size_t lastText = i;
        while (end < lines_.size() && (lines_[end].blank() || lines_[end].indent > keyIndent)) {
            if (!lines_[end].blank()) {
                if (bodyIndent < 0)
                    bodyIndent = lines_[end].indent;
                lastText = end;
            }
            ++end;
        }
        // Worked case: key at indent 2, body lines at 6 and 8, then a blank, then a line at 2.
        // bodyIndent is 6, giving "text" and "  text"; the trailing blank is left out of the body
        // but end still passes it. A line at 4, deeper than the key but shallower than the first
        // body line, is clamped to no indentation.
        for (std::size_t j = i + 1; j <= lastText; ++j) {
            const SourceLine& line = lines_[j];
            if (line.blank())
                body << QString();
            else
                body << QString(std::max(0, line.indent - bodyIndent), QLatin1Char(' ')) + line.text;
        }
        return end;
    }

    // Every element, root included, is indexed; equal names are all kept so checkReferences can
    // name two of their lines. Notes and other attachments are not indexed, so a link cannot point
    // at them.
    void indexNames(const TemplateSource::Element& e)
    {
        byName_[e.name].push_back(&e);
        for (const TemplateSource::Element& child : e.children)
            indexNames(child);
    }

    void checkReferences()
    {
        indexNames(root_);
        checkReferencesOf(root_);
    }

    // Only links and inclusions are checked, depth first in description order, so the first faulty
    // reference met stops the parse. The self-reference check covers only an element naming itself
    // directly.
    void checkReferencesOf(const TemplateSource::Element& e)
    {
        for (const TemplateSource::Attachment& a : e.attachments) {
            if (a.kind != kind::Link && a.kind != kind::GroupInclusion)
                continue;
            const auto found = byName_.find(a.title);
            if (found == byName_.end())
                fail(a.line, QStringLiteral("элемент \"%1\" не описан").arg(a.title));
            if (found->second.size() > 1)
                fail(a.line, QStringLiteral("элементов с наименованием \"%1\" несколько (строки %2 и %3)")
                                 .arg(a.title, QString::number(found->second[0]->line),
                                      QString::number(found->second[1]->line)));
            const TemplateSource::Element* target = found->second.front();
            if (target == &e)
                fail(a.line, QStringLiteral("элемент ссылается сам на себя"));
            if (a.kind == kind::GroupInclusion && target->kind != kind::Group)
                fail(a.line, QStringLiteral("\"%1\" не группа: включить можно только в группу").arg(a.title));
        }
        for (const TemplateSource::Element& child : e.children)
            checkReferencesOf(child);
    }

    QString sourceName_;
    std::vector<SourceLine> lines_;
    std::vector<Frame> stack_;
    TemplateSource::Element root_;
    bool rootSeen_ = false;
    std::unordered_map<QString, std::vector<const TemplateSource::Element*>> byName_;
};

// Writes a parsed tree into a catalog's tree and element table in two passes: elements with their
// nodes first, then the attachment chains and inclusion aliases, which need any element's record
// and node to exist already. byName_ and nodeOf_ carry names to records and records to nodes
// between the passes.
class CatalogBuild
{
public:
    explicit CatalogBuild(Catalog& catalog) : catalog_(catalog), tree_(catalog.tree()), table_(catalog.table()) {}

    // Elements first, in tree order, then the chains: a link may point to an
    // element described further down.
    void run(const TemplateSource::Element& root, TreeNode* rootNode)
    {
        fillElement(root, rootNode);
        placeChildren(root, rootNode);
        for (const auto& [element, record] : placed_)
            attach(*element, record);
        for (const Alias& alias : aliases_) {
            // The alias image follows the kind of the element that is included, shown under the
            // target group.
            const int image = table_[alias.record].kind == kind::Client ? image::ClientAlias : image::GroupAlias;
            tree_.addChild(alias.group, table_[alias.record].name, image, alias.record);
        }
        catalog_.updateAllGroupImages();
    }

private:
    struct Alias
    {
        TreeNode* group;
        int record;
    };

    void fillElement(const TemplateSource::Element& e, TreeNode* node)
    {
        // The record index lives in the node's data, so the root's record is the one the new
        // catalog already holds.
        const int index = node->data();
        Tos& record = table_[index];
        record.kind = e.kind;
        record.name = e.name;
        if (e.hasCard()) {
            QStringList lines;
            // Payload layout: one empty line, then one line per field number from 1 to
            // kFieldCount, empty where unset, then the text lines. With only field 3 set, index 3
            // holds its value and indexes 0 to 2 are empty.
            lines.reserve(CardEditor::kFieldCount + 1 + e.text.size());
            lines << QString();
            for (int k = 1; k <= CardEditor::kFieldCount; ++k) {
                const auto field = e.fields.find(k);
                lines << (field == e.fields.end() ? QString() : field->second);
            }
            lines << e.text;
            record.payload = CardEditor::joinLines(lines);
            const auto limit = e.fields.find(CardEditor::MemberLimit);
            // A missing limit field gives 0.
            record.limit = limit == e.fields.end() ? 0 : CardEditor::limitFromField(limit->second);
        }
        placed_.emplace_back(&e, index);
        byName_.emplace(e.name, index);
        nodeOf_.emplace(index, node);
    }

    // Depth-first, pre-order, so element records are allocated in description order; each record
    // exists before its node is added.
    void placeChildren(const TemplateSource::Element& e, TreeNode* node)
    {
        for (const TemplateSource::Element& child : e.children) {
            const int index = catalog_.newElementRecord();
            const int image = child.kind == kind::Client ? image::Client : image::Group;
            TreeNode* childNode = tree_.addChild(node, child.name, image, index);
            fillElement(child, childNode);
            placeChildren(child, childNode);
        }
    }

    // Each attachment gets its own record, chained through next from the owner: if an element's
    // record is 5 and its note and link get 9 and 10, then table[5].next is 9 and table[9].next is
    // 10.
    void attach(const TemplateSource::Element& e, int owner)
    {
        int last = owner;
        for (const TemplateSource::Attachment& a : e.attachments) {
            const int index = catalog_.newElementRecord();
            Tos& record = table_[index];
            record.kind = a.kind;
            record.name = a.title;
            if (a.kind == kind::Note || a.kind == kind::ExternalLink || a.kind == kind::Process) {
                record.payload = CardEditor::joinLines(a.lines);
            } else {
                // Checked by the parser: the name is there and unique.
                const int target = byName_.at(a.title);
                // A link stores the target record's id, not its table index.
                record.refId = table_[target].id;
                if (a.kind == kind::GroupInclusion)
                    aliases_.push_back({nodeOf_.at(target), owner});
            }
            table_[last].next = index;
            last = index;
        }
    }

    Catalog& catalog_;
    CatalogTree& tree_;
    ElementTable& table_;
    std::vector<std::pair<const TemplateSource::Element*, int>> placed_;
    std::unordered_map<QString, int> byName_;
    std::unordered_map<int, TreeNode*> nodeOf_;
    std::vector<Alias> aliases_;
};

// The generator's host: a clock that stands still and no mouse, so ids are
// a run of consecutive numbers from a fixed start. Nothing is ever asked.
class FixedClockHost : public Host
{
public:
    explicit FixedClockHost(const QDateTime& clock) : clock_(clock) {}

    QDateTime now() const override { return clock_; }
    std::optional<QPoint> cursorPosition() const override { return std::nullopt; }
    void showInformation(const QString&) override {}
    void showWarning(const QString&) override {}
    void showError(const QString&) override {}
    int ask(const Question&) override { return -1; }
    QStringList chooseFilesToOpen(const FileDialogOptions&) override { return {}; }
    QString chooseFileToSave(const FileDialogOptions&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void requestAccessCode() override {}
    void openWithShell(const QUrl&) override {}
    QString clipboardText() const override { return {}; }
    void setClipboardText(const QString&) override {}

private:
    QDateTime clock_;
};

// Each template starts its ids at its own moment of one day, taken from its
// content: two templates attached into one catalog then hardly ever share an
// id, and a link or inclusion finds its own target.
QDateTime generatorClock(const QByteArray& source)
{
    const QByteArray digest = QCryptographicHash::hash(source, QCryptographicHash::Sha1);
    // The first four digest bytes are read little-endian so the offset does not depend on the
    // machine's byte order; the modulo keeps it below one day in milliseconds.
    const quint32 offset = qFromLittleEndian<quint32>(digest.constData()) % 86'400'000u;
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(offset);
}

QByteArray readSource(const QString& path)
{
    QFile file(path);
    // An open failure throws with the path and Qt's reason.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Описание шаблона \"%1\" не прочитано: %2").arg(path, file.errorString()));
    return file.readAll();
}

} // namespace

TemplateSource TemplateSource::parse(const QByteArray& source, const QString& sourceName)
{
    TemplateSource result;
    result.root_ = DescriptionParser(sourceName).parse(source);
    return result;
}

TemplateSource TemplateSource::readFile(const QString& path)
{
    return parse(readSource(path), path);
}

void TemplateSource::buildInto(Session& session) const
{
    ControlsLiveOff off(session);
    Catalog& catalog = session.catalog();
    CatalogTree& tree = catalog.tree();
    session.newEmptyCatalog();
    tree.beginUpdate();
    // The root node is taken after newEmptyCatalog, so it belongs to the fresh catalog, and its
    // record is filled from the root element.
    TreeNode* rootNode = tree.firstRoot();
    CatalogBuild(catalog).run(root_, rootNode);
    tree.setExpanded(rootNode, true);
    tree.select(rootNode);
    tree.endUpdate();
    session.showElement();
}

void TemplateSource::generateFile(const QString& sourcePath, const QString& outPath)
{
    const QByteArray bytes = readSource(sourcePath);
    // The same bytes feed both parse and the clock, so the ids follow exactly what was parsed.
    const TemplateSource source = parse(bytes, sourcePath);
    FixedClockHost host(generatorClock(bytes));
    Session session(host);
    source.buildInto(session);
    session.saveCatalogFile(outPath, StreamRange::Tree);
}

} // namespace corvane
