/*
 * Implements the electronic pass attachment: a pass record stores seven payload strings (document,
 * journal, code, registration and change times, identification, blocking flag), followed by raw
 * photo bytes when the record's text holds a photo extension. operation(code) dispatches to card
 * actions (new, create, saving a listed or viewed pass, choosing a photo, going to the owner) and
 * to the control view's searches by code, by text with a next step, and by random draw. Every
 * successful search ends in found(), which shows the record and calls openViewed(), which appends
 * an access line to the stored journal and marks the catalog modified. A pass record's id is its
 * registration code and its refId is the owning element's id.
 */
#include "electronic_pass.h"

#include "control/kind_operation.h"
#include "cards/attachment_list.h"
#include "cards/attachment_window_state.h"
#include "cards/card_editor.h"
#include "catalog/session.h"
#include "control_records.h"
#include "payload_strings.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/regional.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace corvane {
namespace {

constexpr int kStrings = 7;
const QString kCrLf = QStringLiteral("\r\n");

// A missing line yields an empty string, so a short card payload gives blanks rather than an index
// error.
QString cardField(const QStringList& lines, int k)
{
    return k < lines.size() ? lines[k] : QString();
}

// Blanks and control characters around a code are not part of it.
QString trimmedCode(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Anything at or below U+0020 counts as blank here, so tabs, line breaks and other control
    // characters are cut from both ends.
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

} // namespace

const QString ElectronicPass::kTitlePlaceholder = QStringLiteral("Электронный пропуск...");
const QString ElectronicPass::kStatus = QStringLiteral("Приложение-электронный пропуск");
const QString ElectronicPass::kViewCaption = QStringLiteral("Поиск электронных пропусков");
const QString ElectronicPass::kViewStatus = QStringLiteral("Доступ к электронному пропуску");
const QString ElectronicPass::kViewPrompt =
    QStringLiteral("  Будет выполнен поиск  карт регистрации. \r\n  Следует ввести регистрационный код, либо \r\n"
                   "  строку поиска по другим данным в карте. ");
const QString ElectronicPass::kNotFoundText = QStringLiteral("Не найден!");
const QString ElectronicPass::kNotPicture = QStringLiteral("Файл не является изображением: фото не изменено.");

ElectronicPass::ElectronicPass(Session& session, AttachmentList& list, AttachmentWindowState& window,
                               ControlRecords& records, QObject* parent)
    : QObject(parent), session_(session), list_(list), window_(window), records_(records),
      random_(unsigned(QDateTime::currentMSecsSinceEpoch()))
{
    // Registers showListed as the window's viewer for pass records.
    window_.setViewer(kind::Pass, [this](int record) { showListed(record); });
}

// --- rules ----------------------------------------------------------------------

ElectronicPass::Content ElectronicPass::read(const Tos& record)
{
    const QByteArray empty;
    // A record without a payload is read as an empty byte array instead of being dereferenced.
    const QByteArray& bytes = record.payload ? *record.payload : empty;
    PayloadStrings::Reader reader(bytes);
    Content content;
    content.document = reader.next();
    content.journal = reader.next();
    content.code = reader.next();
    content.registered = reader.next();
    content.changed = reader.next();
    content.identification = reader.next();
    content.blocked = readBlocking(reader.next());
    // The record's text holds the photo extension; when it is set, every byte after the seven
    // strings is the photo.
    if (!record.text.isEmpty())
        content.photo = bytes.mid(reader.position());
    return content;
}

QByteArray ElectronicPass::payload(const Content& content, bool withPhoto)
{
    QByteArray bytes =
        PayloadStrings::encode({content.document, content.journal, content.code, content.registered, content.changed,
                                content.identification, content.blocked ? QStringLiteral("-1") : QStringLiteral("0")});
    // Callers pass whether the record text has an extension, keeping payload and text consistent
    // for read().
    if (withPhoto)
        bytes.append(content.photo);
    return bytes;
}

bool ElectronicPass::readBlocking(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // Any integer counts, nonzero meaning blocked, so "-1", "1" and "5" are all blocked; a
    // non-number is blocked only when it is "true" in any letter case.
    const qlonglong number = t.toLongLong(&ok);
    if (ok)
        return number != 0;
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

std::optional<qint32> ElectronicPass::parseCode(const QString& text)
{
    const QString t = trimmedCode(text);
    if (t.isEmpty())
        return std::nullopt;
    // Only ASCII digits, '-' and '+' pass this check, so other digit characters are refused before
    // conversion; e.g. " 42\n" trims to "42" and yields 42, while "4 2" fails.
    for (const QChar c : t) {
        if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('-') && c != QLatin1Char('+'))
            return std::nullopt;
    }
    bool ok = false;
    const int value = t.toInt(&ok);
    // toInt fails outside the int range and on malformed signs such as "+-5", so such codes are
    // rejected too.
    if (!ok)
        return std::nullopt;
    return qint32(value);
}

QString ElectronicPass::proposedCode(qint64 id)
{
    // The decimal form of id from its ninth character, at most ten characters: id 1234567890123
    // gives "90123", and an id of eight digits or fewer gives an empty code.
    return QString::number(id).mid(8, 10);
}

bool ElectronicPass::codeTaken(const ElementTable& table, qint64 code, int except)
{
    // Table indices run from 1 to count; except is the record being saved so it keeps its own
    // code, and 0 excludes nothing.
    for (int i = 1; i <= table.count(); ++i) {
        if (i != except && table[i].kind == kind::Pass && table[i].id == code)
            return true;
    }
    return false;
}

std::unordered_set<qint64> ElectronicPass::elementsInTree(const Catalog& catalog)
{
    std::unordered_set<qint64> ids;
    // The owners' ids are gathered once, so each later refId test during a search is a set lookup
    // instead of a tree walk.
    for (const TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n))
        ids.insert(catalog.recordOf(n).id);
    return ids;
}

int ElectronicPass::findByCode(const Catalog& catalog, qint32 code)
{
    const ElementTable& table = catalog.table();
    for (int i = 1; i <= table.count(); ++i) {
        const Tos& record = table[i];
        // Most codes match one pass: one walk of the tree for it, no index.
        if (record.kind == kind::Pass && record.id == code && ControlRecords::ownerNode(catalog, record.refId))
            return i;
    }
    // 0 means no pass found, since index 0 is never a record.
    return 0;
}

int ElectronicPass::findByText(const Catalog& catalog, const QString& pattern, int from)
{
    if (pattern.isEmpty())
        return 0;
    const ElementTable& table = catalog.table();
    const std::unordered_set<qint64> inTree = elementsInTree(catalog);
    // A start below 1 is clamped; searchNext passes the last found record plus one so the walk
    // resumes after it.
    for (int i = std::max(from, 1); i <= table.count(); ++i) {
        const Tos& record = table[i];
        // A pass whose owner is not in the tree, or that has no payload, is never matched.
        if (record.kind != kind::Pass || !record.payload || !inTree.count(record.refId))
            continue;
        QString document, journal, identification;
        try {
            PayloadStrings::Reader reader(*record.payload);
            document = reader.next();
            journal = reader.next();
            // Skips code, registration and change times to reach the sixth string, identification.
            for (int k = 0; k < 3; ++k)
                reader.skip();
            identification = reader.next();
        } catch (const Error&) {
            continue; // a damaged pass has no text to find
        }
        // One line break between the fields: a pattern never spans two.
        const QString text = record.name + QLatin1Char('\n') + document + QLatin1Char('\n') + journal +
                             QLatin1Char('\n') + identification;
        if (text.contains(pattern, Qt::CaseInsensitive))
            return i;
    }
    return 0;
}

QPair<QString, QString> ElectronicPass::ownerIdentity(const Tos& owner)
{
    // A client owner yields its name parts joined by spaces plus a document line from its card;
    // any other kind yields the group full name and no document.
    const QStringList lines = CardEditor::payloadLines(owner.payload.value_or(QByteArray()));
    if (owner.kind == kind::Client) {
        const QString identification =
            QStringList{cardField(lines, CardEditor::Surname), cardField(lines, CardEditor::FirstName),
                        cardField(lines, CardEditor::Patronymic)}
                .join(QLatin1Char(' '));
        // Вид документа, Номер, Серия, Кем выдан, Дата выдачи.
        const QString document = QStringList{cardField(lines, 28), cardField(lines, 29), cardField(lines, 30),
                                             cardField(lines, 31), cardField(lines, 32)}
                                     .join(QLatin1Char(' '));
        return {identification, document};
    }
    return {cardField(lines, CardEditor::GroupFullName), QString()};
}

QString ElectronicPass::accessLine(const QString& now)
{
    // Each access starts a new CRLF line holding the date and time followed by the access word.
    return kCrLf + now + QStringLiteral(" доступ ");
}

void ElectronicPass::logAccess(Catalog& catalog, int record, const QString& now)
{
    Tos& tos = catalog.table()[record];
    // Read, append, rewrite: the photo bytes are carried over when the record text has an
    // extension.
    Content content = read(tos);
    content.journal += accessLine(now);
    tos.payload = payload(content, !tos.text.isEmpty());
    // The day's accesses must not be lost by closing without a question.
    catalog.markModified();
}

QStringList ElectronicPass::reportLines(const Tos& record)
{
    // There is no catch here, so an Error from read() reaches the caller.
    const Content content = read(record);
    QStringList lines{QStringLiteral("Идентификация: ") + content.identification,
                      QStringLiteral("Дата регистрации: ") + content.registered,
                      QStringLiteral("Дата изменения: ") + content.changed,
                      QStringLiteral("Код регистрации: ") + content.code,
                      QStringLiteral("Блокировка: ") + (content.blocked ? QStringLiteral("-1") : QStringLiteral("0")),
                      QString(),
                      QStringLiteral("Удостоверяющий документ:"),
                      QString()};
    // The document text is split on CRLF, so each of its lines becomes its own report line.
    lines << content.document.split(kCrLf);
    lines << QString();
    return lines;
}

QString ElectronicPass::now() const
{
    return Regional::formatDateTime(session_.host().now());
}

// --- the entry point ------------------------------------------------------------

void ElectronicPass::operation(int code, QStringList* lines)
{
    // Unknown codes reach default and do nothing.
    switch (code) {
    case OpenNew:
        newPass();
        break;
    case Create:
        create();
        break;
    case OpenListed:
        window_.openAttachment();
        break;
    case SaveListed:
        saveListed();
        break;
    case OpenViewed:
        openViewed();
        break;
    case SaveViewed:
        saveViewed();
        break;
    case ChoosePhoto:
        choosePhoto();
        break;
    case ShowView:
        openView();
        break;
    case SearchCode:
        searchByCode();
        break;
    case GoToOwner:
        goToOwner();
        break;
    case SearchText:
        searchByText();
        break;
    case SearchNext:
        searchNext();
        break;
    case DrawByLot:
        drawByLot();
        break;
    case NotFound:
        notFound();
        break;
    case Found:
        found(records_.viewedRecord());
        break;
    case Report: {
        const ElementTable& table = session_.catalog().table();
        const int record = records_.reportRecord();
        // Lines are added only when the caller supplied a list and the report record is a valid
        // pass; otherwise nothing is appended.
        if (lines && table.isValidIndex(record) && table[record].kind == kind::Pass)
            *lines << reportLines(table[record]);
        break;
    }
    default:
        break;
    }
}

void ElectronicPass::ok()
{
    // Runs whatever the last card set with setOkOperation: Create, SaveListed or SaveViewed, or 0
    // after goToOwner, which matches no case.
    operation(window_.okOperation());
}

// --- the card -----------------------------------------------------------------------

void ElectronicPass::setCode(const QString& text)
{
    // Re-entering the same text still clears a rejection and refreshes the view; only an actual
    // change marks the window edited.
    if (text == code_ && !codeRejected_)
        return;
    // A code typed in is lost like any other edit if the window moves on.
    if (text != code_)
        window_.markEdited();
    code_ = text;
    codeRejected_ = false;
    emit changed();
}

void ElectronicPass::setIdentification(const QString& text)
{
    // Identification is reduced to one line before it is kept, since it is stored as one payload
    // string.
    identification_ = PayloadStrings::oneLine(text);
}

void ElectronicPass::setBlocked(bool blocked)
{
    if (blocked == blocked_)
        return;
    blocked_ = blocked;
    emit changed();
}

void ElectronicPass::newPass()
{
    // Unsaved edits of the current card are settled first; if they are not settled, no new card is
    // opened.
    if (!window_.settleEdits())
        return;
    Catalog& catalog = session_.catalog();
    window_.reset();
    window_.setNumber(QString());
    window_.setName(kTitlePlaceholder);
    blocked_ = false;
    codeRejected_ = false;
    // The proposed code derives from the id the catalog would give its next element; checkCode may
    // still reject it on create.
    code_ = proposedCode(catalog.newElementId());
    registered_ = now();
    changedAt_ = registered_;
    photo_.clear();
    photoExt_.clear();
    picture_ = QImage();
    goTo_ = false;
    journal_.clear();
    document_.clear();
    identification_.clear();
    // Identification and document are prefilled from the owner's card only when the list's element
    // is a valid index.
    const int owner = list_.element();
    if (catalog.table().isValidIndex(owner)) {
        const auto [identification, document] = ownerIdentity(catalog.table()[owner]);
        identification_ = identification;
        document_ = document;
    }
    window_.setPanel(AttachmentPanel::Pass);
    window_.setStatus(kStatus);
    // The window's confirm button is a second "Ok" of the card.
    window_.editControls().confirm = true;
    window_.editControls().confirmVisible = true;
    // Ok will create the record; create() itself checks again that the pass panel is shown and the
    // owner is valid.
    window_.setOkOperation(Create);
    window_.show();
    window_.publish();
    emit changed();
}

bool ElectronicPass::fill(const Tos& record)
{
    Content content;
    try {
        content = read(record);
    } catch (const Error& error) {
        // On a damaged record the window is ended and the error shown, and the caller stops
        // because false is returned.
        kind_operation::end(window_);
        session_.host().showError(
            QStringLiteral("Электронный пропуск \"%1\" не может быть открыт: %2").arg(record.name, error.message()));
        return false;
    }
    document_ = content.document;
    journal_ = content.journal;
    code_ = content.code;
    registered_ = content.registered;
    changedAt_ = content.changed;
    identification_ = content.identification;
    blocked_ = content.blocked;
    photoExt_ = record.text;
    photo_ = content.photo;
    codeRejected_ = false;
    // Shown only: the stored bytes stay as they are, decodable or not.
    picture_ = photo_.isEmpty() ? QImage() : QImage::fromData(photo_);
    return true;
}

void ElectronicPass::showListed(int record)
{
    if (!fill(session_.catalog().table()[record]))
        return;
    // goTo_ is set true only by openViewed; a card opened from the list clears it.
    goTo_ = false;
    window_.setPanel(AttachmentPanel::Pass);
    window_.setStatus(kStatus);
    // The window's confirm button is a second "Ok" of the card.
    window_.editControls().confirm = true;
    window_.editControls().confirmVisible = true;
    window_.setOkOperation(SaveListed);
    emit changed();
}

void ElectronicPass::openViewed()
{
    Catalog& catalog = session_.catalog();
    const int record = records_.viewedRecord();
    if (!catalog.table().isValidIndex(record) || catalog.table()[record].kind != kind::Pass)
        return;
    if (!fill(catalog.table()[record]))
        return;
    // Each opening from the view writes an access into the stored record before the card shows, so
    // the journal grows even if the card is then closed without saving.
    logAccess(catalog, record, now());
    // The card's journal is reread so it includes the line just appended; fill loaded it before
    // the append.
    journal_ = read(catalog.table()[record]).journal;
    goTo_ = true;
    window_.setPanel(AttachmentPanel::Pass);
    window_.setStatus(kStatus);
    // The window's confirm button is a second "Ok" of the card.
    window_.editControls().confirm = true;
    window_.editControls().confirmVisible = true;
    window_.setOkOperation(SaveViewed);
    window_.show();
    window_.publish();
    emit changed();
}

bool ElectronicPass::checkCode(int except)
{
    // An empty code only marks the field; a non-number also shows an error; a code already taken
    // by another pass only marks.
    if (code_.isEmpty()) {
        codeRejected_ = true;
        emit changed();
        return false;
    }
    const std::optional<qint32> code = parseCode(code_);
    if (!code) {
        codeRejected_ = true;
        emit changed();
        session_.host().showError(
            QStringLiteral("\"%1\" не является кодом регистрации: нужно целое число не больше 2147483647.").arg(code_));
        return false;
    }
    if (codeTaken(session_.catalog().table(), *code, except)) {
        codeRejected_ = true;
        emit changed();
        return false;
    }
    return true;
}

int ElectronicPass::create()
{
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    const int owner = list_.element();
    if (window_.panel() != AttachmentPanel::Pass || !table.isValidIndex(owner))
        return 0;
    if (!checkCode(0))
        return 0;
    // parseCode cannot fail here because checkCode has just accepted the same code_.
    const qint32 code = *parseCode(code_);
    // A new pass's journal starts with the registration line, replacing whatever the card held.
    journal_ = now() + QStringLiteral(" - регистрация пропуска ");
    const int index = catalog.newElementRecord();
    Tos& record = table[index];
    record.kind = kind::Pass;
    record.name = window_.name();
    record.text = photoExt_;
    record.refId = table[owner].id;
    // The record's id is the code, which codeTaken keeps unique among passes; refId ties it to the
    // owner element.
    record.id = code;
    record.payload = payload(
        {document_, journal_, QString::number(code), registered_, changedAt_, identification_, blocked_, photo_},
        !photoExt_.isEmpty());
    list_.addItem(index);
    kind_operation::end(window_);
    catalog.markModified();
    list_.updateArea();
    return index;
}

int ElectronicPass::save(int index)
{
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    // The pass may have been deleted while it was shown.
    if (!kind_operation::stillShown(window_, table, AttachmentPanel::Pass, kind::Pass, index)) {
        kind_operation::end(window_);
        return 0;
    }
    // Passing index lets the pass keep its own code without it counting as taken.
    if (!checkCode(index))
        return 0;
    const qint32 code = *parseCode(code_);
    Tos& record = table[index];
    record.name = window_.name();
    // Only the change time is renewed on save; the registration time stays as first stored.
    changedAt_ = now();
    record.id = code;
    record.text = photoExt_;
    record.payload = payload(
        {document_, journal_, QString::number(code), registered_, changedAt_, identification_, blocked_, photo_},
        !photoExt_.isEmpty());
    kind_operation::end(window_);
    catalog.markModified();
    list_.updateArea();
    return index;
}

int ElectronicPass::saveListed()
{
    // Into the pass that was opened: the list's selection may have moved on.
    return save(window_.shownRecord());
}

int ElectronicPass::saveViewed()
{
    return save(window_.viewedRecord());
}

bool ElectronicPass::takePhoto(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A file that cannot be opened gives empty bytes, which fail to decode and are refused like
    // any non-image.
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        session_.host().showError(kNotPicture + QStringLiteral("\n") + path);
        return false;
    }
    const QString suffix = QFileInfo(path).suffix();
    // e.g. "photo.JPG" gives ".JPG", while "photo" first gives an empty extension.
    photoExt_ = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    // A picture file without an extension is kept as the picture's own format.
    if (photoExt_.isEmpty())
        photoExt_ = QStringLiteral(".png");
    // The original file bytes are kept, not a re-encoding of the decoded image.
    photo_ = bytes;
    picture_ = image;
    window_.markEdited();
    emit changed();
    return true;
}

void ElectronicPass::choosePhoto()
{
    // Acts only while the pass card is open in the window.
    if (window_.panel() != AttachmentPanel::Pass || !window_.isOpen())
        return;
    FileDialogOptions options;
    options.title = QStringLiteral("Фото");
    options.filter = QStringLiteral("Изображения (*.jpg *.jpeg *.png *.bmp *.gif);;Все файлы (*)");
    const QStringList files = session_.host().chooseFilesToOpen(options);
    // Only the first chosen file is taken; a cancelled dialog changes nothing.
    if (!files.isEmpty())
        takePhoto(files.first());
}

bool ElectronicPass::goToOwner()
{
    if (!records_.goToOwner())
        return false;
    // Clears the pending Ok operation once the owner has been shown and the window closed.
    window_.setOkOperation(0);
    return true;
}

// --- the control view ------------------------------------------------------------------

void ElectronicPass::openView()
{
    // Opening the view resets its state and clears the draw marks of every pass, so each pass can
    // be drawn again.
    notFound_ = false;
    next_ = false;
    viewCode_.clear();
    viewText_.clear();
    ElementTable& table = session_.catalog().table();
    for (int i = 1; i <= table.count(); ++i) {
        if (table[i].kind == kind::Pass)
            table[i].mark = false;
    }
    emit viewOpened();
    emit viewChanged();
}

bool ElectronicPass::leaveWindow()
{
    // Every search leaves the attachment window first; if pending edits are not settled, the
    // search does not run.
    if (!window_.settleEdits())
        return false;
    window_.close();
    return true;
}

void ElectronicPass::searchByCode()
{
    if (!leaveWindow())
        return;
    notFound_ = false;
    // A text that is not a valid code counts as not found without walking the table.
    const std::optional<qint32> code = parseCode(viewCode_);
    if (!code) {
        notFound();
        return;
    }
    const int record = findByCode(session_.catalog(), *code);
    if (record)
        found(record);
    else
        notFound();
}

void ElectronicPass::searchByText()
{
    if (!leaveWindow())
        return;
    notFound_ = false;
    const int record = findByText(session_.catalog(), viewText_, 1);
    if (!record) {
        notFound();
        return;
    }
    next_ = true;
    found(record);
}

void ElectronicPass::searchNext()
{
    // The start is taken from the record last found, before leaveWindow runs; e.g. after record 12
    // the next search starts at 13.
    const int from = records_.viewedRecord() + 1;
    if (!leaveWindow())
        return;
    notFound_ = false;
    const int record = findByText(session_.catalog(), viewText_, from);
    if (!record) {
        notFound();
        return;
    }
    next_ = true;
    found(record);
}

void ElectronicPass::drawByLot()
{
    if (!leaveWindow())
        return;
    notFound_ = false;
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    const std::unordered_set<qint64> inTree = elementsInTree(catalog);
    std::vector<int> candidates;
    for (int i = 1; i <= table.count(); ++i) {
        const Tos& record = table[i];
        // A marked pass has already been drawn since the view opened, so draws never repeat until
        // openView clears the marks; once all are marked the draw reports not found.
        if (record.kind == kind::Pass && !record.mark && inTree.count(record.refId))
            candidates.push_back(i);
    }
    if (candidates.empty()) {
        notFound();
        return;
    }
    // A uniform pick among the candidates, using the generator seeded from the clock in the
    // constructor.
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    const int record = candidates[pick(random_)];
    // The mark is set before showing, so the drawn pass is excluded from later draws.
    table[record].mark = true;
    found(record);
}

void ElectronicPass::notFound()
{
    notFound_ = true;
    // next_ is cleared on every miss and set only after a text search hit.
    next_ = false;
    emit viewChanged();
}

void ElectronicPass::found(int record)
{
    const ElementTable& table = session_.catalog().table();
    // Nothing is reset or recorded unless edits settle; if they do not, the current card stays and
    // no signal is sent.
    if (!table.isValidIndex(record) || !window_.settleEdits())
        return;
    window_.reset();
    window_.setNumber(QString());
    // The viewed record is stored before openViewed, which reads it back to fill the card and log
    // the access.
    records_.setViewedRecord(record);
    window_.showViewed(record);
    window_.setName(table[record].name);
    emit viewChanged();
    openViewed();
    // passFound is emitted after openViewed returns, whether or not that call showed the card.
    emit passFound();
}

} // namespace corvane
