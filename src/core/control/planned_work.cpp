/*
 * Implements the planned work kind: a record whose payload is five strings, the state index as a
 * decimal number, start, end, description and journal. A work is opened new (newWork), from the
 * attachment list (showListed) or from the works view (openFromView); each fills the working
 * fields and sets the OkOperation that ok() later runs: Create, SaveListed or SaveViewed. create
 * and save add a timestamped journal line and write the five strings back; create leaves the
 * record's flag false and save sets it true. The start and end dates change only through paste
 * requests from the text inserter.
 */
#include "planned_work.h"

#include "control/kind_operation.h"
#include "cards/attachment_list.h"
#include "cards/attachment_window_state.h"
#include "catalog/session.h"
#include "control_records.h"
#include "payload_strings.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/regional.h"
#include "text/text_inserter.h"
#include "works_view.h"

namespace corvane {
namespace {

// Five strings: state, start, end, description, journal.
constexpr int kStrings = 5;

// A journal entry is one line whatever was pasted into the note.
QString oneLine(QString text)
{
    // Unlike PayloadStrings::oneLine, breaks at the ends are not dropped here; they become spaces
    // like the inner ones.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

const QString PlannedWork::kTitlePlaceholder = QStringLiteral("< Наименование работы >");
const QString PlannedWork::kStatus = QStringLiteral("Приложение-описание работы");
const QStringList PlannedWork::kStates = {QStringLiteral("Выполняется"), QStringLiteral("Завершена"),
                                          QStringLiteral("Отложена"), QStringLiteral("Отменена")};

PlannedWork::PlannedWork(Session& session, AttachmentList& list, AttachmentWindowState& window, ControlRecords& records,
                         WorksView& view, TextInserter& inserter, QObject* parent)
    : QObject(parent), session_(session), list_(list), window_(window), records_(records), view_(view)
{
    window_.setViewer(kind::Work, [this](int record) { showListed(record); });
    connect(&inserter, &TextInserter::pasteRequested, this, &PlannedWork::takeInsertion);
}

// --- rules ----------------------------------------------------------------------

QString PlannedWork::stateName(int state)
{
    // An index outside kStates gives an empty name rather than throwing.
    return state >= 0 && state < kStates.size() ? kStates[state] : QString();
}

PlannedWork::Content PlannedWork::read(const Tos& record)
{
    const QStringList strings = PayloadStrings::decode(record.payload.value_or(QByteArray()), kStrings);
    Content content;
    bool ok = false;
    // The state must be a number from 0 to 3 indexing kStates; "4" or "x" makes the whole record
    // unopenable.
    content.state = strings[0].toInt(&ok);
    if (!ok || content.state < 0 || content.state >= kStates.size())
        throw Error(QStringLiteral("Работа \"%1\" не может быть открыта: неизвестное состояние \"%2\"")
                        .arg(record.name, strings[0]));
    content.start = strings[1];
    content.end = strings[2];
    content.description = strings[3];
    content.journal = strings[4];
    return content;
}

QByteArray PlannedWork::payload(const Content& content)
{
    return PayloadStrings::encode(
        {QString::number(content.state), content.start, content.end, content.description, content.journal});
}

QStringList PlannedWork::reportLines(const Tos& record)
{
    const Content content = read(record);
    QStringList lines{QStringLiteral("Описание работы"), QString()};
    // The description is split at CRLF, so each of its lines becomes a report line.
    lines << content.description.split(QStringLiteral("\r\n"));
    lines << QStringLiteral("Начало работы: ") + content.start
          << QStringLiteral("Окончание работы (планируемое): ") + content.end
          << QStringLiteral("Состояние работы: ") + stateName(content.state);
    return lines;
}

QString PlannedWork::journalLine(const QString& event) const
{
    // One line: time, event text, state name, two spaces, then the flattened note.
    return Regional::formatDateTime(session_.host().now()) + event + stateName(state_) + QStringLiteral("  ") +
           oneLine(note_);
}

// --- the entry point ---------------------------------------------------------------

void PlannedWork::operation(int code, QStringList* lines)
{
    // Codes not listed, SearchCode for one, are ignored.
    switch (code) {
    case OpenNew:
        newWork();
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
        openFromView();
        break;
    case SaveViewed:
        saveViewed();
        break;
    case ShowView:
        view_.open();
        break;
    case Report: {
        const ElementTable& table = session_.catalog().table();
        const int record = records_.reportRecord();
        // Lines are added only when a list is given and the report record is a work.
        if (lines && table.isValidIndex(record) && table[record].kind == kind::Work)
            *lines << reportLines(table[record]);
        break;
    }
    default:
        break;
    }
}

void PlannedWork::ok()
{
    operation(window_.okOperation());
}

// --- the panel -------------------------------------------------------------------------

void PlannedWork::setState(int state)
{
    // Invalid or unchanged states are ignored, so reselecting the same state does not mark the
    // window edited.
    if (state < 0 || state >= kStates.size() || state == state_)
        return;
    state_ = state;
    window_.markEdited();
    emit changed();
}

void PlannedWork::setDescription(const QString& text)
{
    if (text == description_)
        return;
    description_ = text;
    window_.markEdited();
}

void PlannedWork::setNote(const QString& text)
{
    if (text == note_)
        return;
    note_ = text;
    window_.markEdited();
}

void PlannedWork::fill(const Content& content)
{
    state_ = content.state;
    start_ = content.start;
    end_ = content.end;
    description_ = content.description;
    journal_ = content.journal;
    // The note is not stored in the payload; it only feeds the next journal line, so each opening
    // starts without one.
    note_.clear();
}

void PlannedWork::takeInsertion(InsertionTarget target, const QString& text, InsertionMode)
{
    // The date fields are read-only for the user; the date tool writes them.
    if (window_.panel() != AttachmentPanel::Work)
        return;
    if (target != InsertionTarget::WorkStart && target != InsertionTarget::WorkEnd)
        return;
    QString& field = target == InsertionTarget::WorkStart ? start_ : end_;
    // Flattened so the date fits the single-line field.
    const QString date = oneLine(text);
    // A date chosen is an edit like any typed one: it is asked about before
    // the window moves on.
    if (date != field) {
        field = date;
        window_.markEdited();
    }
    // Emitted even for an unchanged date, so the panel redraws either way.
    emit changed();
}

void PlannedWork::newWork()
{
    // When the window's pending edits are not settled, no new work is opened.
    if (!window_.settleEdits())
        return;
    window_.reset();
    window_.setNumber(QString());
    window_.setName(kTitlePlaceholder);
    // A default Content gives state 0 and empty fields.
    fill(Content());
    // goTo_ is set only for a work opened from the view.
    goTo_ = false;
    window_.setPanel(AttachmentPanel::Work);
    window_.setStatus(kStatus);
    window_.setOkOperation(Create);
    window_.show();
    window_.publish();
    emit changed();
}

void PlannedWork::showListed(int record)
{
    Content content;
    try {
        content = read(session_.catalog().table()[record]);
    } catch (const Error& error) {
        kind_operation::end(window_);
        session_.host().showError(error.message());
        return;
    }
    fill(content);
    goTo_ = false;
    window_.setPanel(AttachmentPanel::Work);
    window_.setStatus(kStatus);
    window_.setOkOperation(SaveListed);
    emit changed();
}

void PlannedWork::openFromView()
{
    const TreeNode* node = view_.tree().selected();
    const ElementTable& table = session_.catalog().table();
    // Only a selected node whose data is a valid work record is opened.
    if (!node || !table.isValidIndex(node->data()) || table[node->data()].kind != kind::Work)
        return;
    const int record = node->data();
    // Saved first: the work shown may be the one asked for.
    if (!window_.settleEdits())
        return;
    Content content;
    try {
        // Read before the window is reset, so a damaged work leaves the window as it stood after
        // settling.
        content = read(table[record]);
    } catch (const Error& error) {
        session_.host().showError(error.message());
        return;
    }
    window_.reset();
    // Remembered so saveViewed writes to this record rather than to the list's shown one.
    records_.setViewedRecord(record);
    window_.showViewed(record);
    window_.setNumber(QString());
    window_.setName(table[record].name);
    fill(content);
    goTo_ = true;
    window_.setPanel(AttachmentPanel::Work);
    window_.setStatus(kStatus);
    window_.setOkOperation(SaveViewed);
    window_.show();
    window_.publish();
    emit changed();
}

int PlannedWork::create()
{
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    const int owner = list_.element();
    // Nothing is stored unless the work panel is still shown and the list points at a valid owner.
    if (window_.panel() != AttachmentPanel::Work || !table.isValidIndex(owner))
        return 0;
    // A new work's journal is replaced by its creation line, whatever was there before.
    journal_ = journalLine(QStringLiteral("  Работа создана, статус: "));
    const int index = catalog.newElementRecord();
    Tos& record = table[index];
    record.kind = kind::Work;
    record.name = window_.name();
    record.refId = table[owner].id;
    // Stays false until a later save, which sets it true on every write.
    record.flag = false;
    record.payload = payload({state_, start_, end_, description_, journal_});
    list_.addItem(index);
    kind_operation::end(window_);
    catalog.markModified();
    list_.updateArea();
    return index;
}

int PlannedWork::save(int index)
{
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    // The work may have been deleted while it was shown.
    if (!kind_operation::stillShown(window_, table, AttachmentPanel::Work, kind::Work, index)) {
        // A stale record closes the window with nothing pending and returns 0, so saveViewed marks
        // nothing in the view.
        kind_operation::end(window_);
        return 0;
    }
    Tos& record = table[index];
    record.name = window_.name();
    // Each save appends a journal line, even when nothing was changed.
    journal_ += QStringLiteral("\r\n") + journalLine(QStringLiteral("  Работа на контроле, статус: "));
    record.payload = payload({state_, start_, end_, description_, journal_});
    record.flag = true;
    kind_operation::end(window_);
    catalog.markModified();
    list_.updateArea();
    return index;
}

int PlannedWork::saveListed()
{
    // Into the work that was opened: the list's selection may have moved on.
    return save(window_.shownRecord());
}

int PlannedWork::saveViewed()
{
    // Writes to the record opened from the view, whatever the list shows.
    const int record = save(window_.viewedRecord());
    // Only a record actually written is marked in the view; 0 means none was.
    if (record)
        view_.markControlled(record);
    return record;
}

bool PlannedWork::goToOwner()
{
    if (!records_.goToOwner())
        return false;
    // Once the owner is reached, the pending OK is cleared so OK no longer writes the work shown;
    // the window is not closed here.
    window_.setOkOperation(0);
    return true;
}

} // namespace corvane
