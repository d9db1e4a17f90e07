/*
 * Edits and stores process attachments, which are Quillon texts attached to a catalog element.
 * showListed is registered as the window's viewer for the process kind. It loads the record's text
 * and the window's name into text_ and heading_, and makes SaveListed the pending OK operation.
 * setText and the window's name edits change these afterwards, and save writes them back into the
 * record the window shows. Stored texts end every line with CR LF, and textOf drops the final one
 * for display. saveAndRun hands a saved process to the interpreter.
 */
#include "process_attachment.h"

#include "control/kind_operation.h"
#include "cards/attachment_list.h"
#include "cards/attachment_window_state.h"
#include "catalog/session.h"
#include "control/control_records.h"

namespace corvane {
namespace {

// Every line break of whatever origin (a paste from another system) becomes
// CR LF, the catalog's own.
QString catalogLines(QString text)
{
    // The order matters. CR LF first becomes LF so it is not doubled, a lone CR then becomes LF,
    // and only then does every LF expand. "a\rb\nc" gives "a\r\nb\r\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

const QString ProcessAttachment::kTitlePlaceholder = QStringLiteral("<Процесс...>");
const QString ProcessAttachment::kHeading = QStringLiteral("Процесс, запускаемый после обработки основного текста");
const QString ProcessAttachment::kStatus = QStringLiteral("Процесс макрогенерации");

ProcessAttachment::ProcessAttachment(Session& session, AttachmentList& list, AttachmentWindowState& window,
                                     ControlRecords& records, QuillonInterpreter& quillon, QObject* parent)
    : QObject(parent), session_(session), list_(list), window_(window), records_(records), quillon_(quillon)
{
    window_.setViewer(kind::Process, [this](int record) { showListed(record); });
    // The title line renames the heading with it.
    connect(&window_, &AttachmentWindowState::nameChanged, this, [this](const QString& name) {
        if (window_.panel() != AttachmentPanel::Process || heading_ == name)
            return;
        heading_ = name;
        emit changed();
    });
}

QByteArray ProcessAttachment::payload(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString lines = catalogLines(text);
    // A trailing CR LF is added when missing, so "x" is stored as "x\r\n" and textOf gives back
    // "x". An empty text stays an empty payload.
    if (!lines.endsWith(QLatin1String("\r\n")))
        lines += QLatin1String("\r\n");
    return lines.toUtf8();
}

QString ProcessAttachment::textOf(const Tos& record)
{
    QString text = QString::fromUtf8(record.payload.value_or(QByteArray()));
    // Only one trailing CR LF is removed, so "x\r\n\r\n" shows as "x\r\n" and keeps its empty last
    // line.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}

QStringList ProcessAttachment::reportLines(const Tos& record)
{
    QStringList lines{kHeading};
    const QString text = textOf(record);
    if (!text.isEmpty())
        lines << catalogLines(text).split(QLatin1String("\r\n"));
    return lines;
}

void ProcessAttachment::operation(int code, QStringList* lines)
{
    switch (code) {
    case OpenListed:
        window_.openAttachment();
        break;
    case SaveListed:
        save();
        break;
    case SaveAndRun:
        saveAndRun();
        break;
    case Report: {
        const ElementTable& table = session_.catalog().table();
        const int record = records_.reportRecord();
        // Lines are appended only when a list is passed and the report record is a valid process
        // record; otherwise the list is left untouched.
        if (lines && table.isValidIndex(record) && table[record].kind == kind::Process)
            *lines << reportLines(table[record]);
        break;
    }
    default:
        break;
    }
}

void ProcessAttachment::ok()
{
    operation(window_.okOperation());
}

void ProcessAttachment::setText(const QString& text)
{
    const QString lines = catalogLines(text);
    // The comparison is made on normalized text, so the same lines typed with other line breaks do
    // not mark the window edited.
    if (lines == text_)
        return;
    text_ = lines;
    window_.markEdited();
}

void ProcessAttachment::showListed(int record)
{
    const Tos& process = session_.catalog().table()[record];
    text_ = catalogLines(textOf(process));
    heading_ = window_.name();
    window_.setPanel(AttachmentPanel::Process);
    window_.setStatus(kStatus);
    AttachmentControls& controls = window_.editControls();
    controls.confirm = true;
    // Once a process has shown it, the save button stays in the toolbar.
    controls.confirmVisible = true;
    window_.setOkOperation(SaveListed);
    emit changed();
}

int ProcessAttachment::newProcess()
{
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    const int owner = list_.element();
    // Zero means "no record" here, as it does for save's result.
    if (!table.isValidIndex(owner))
        return 0;
    const int index = catalog.newElementRecord();
    Tos& record = table[index];
    record.kind = kind::Process;
    record.name = kTitlePlaceholder;
    record.refId = table[owner].id;
    record.payload = QByteArray();
    list_.addItem(index);
    catalog.markModified();
    list_.updateArea();
    window_.openAttachment();
    return index;
}

int ProcessAttachment::save()
{
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    // Into the process that was opened: the list's selection may have moved
    // on, and the process may have been deleted while it was shown.
    const int index = window_.shownRecord();
    const bool open = window_.panel() == AttachmentPanel::Process && window_.okOperation() == SaveListed;
    // Both the refusing path and the storing path end the window's kind operation.
    if (!open || !table.isValidIndex(index) || table[index].kind != kind::Process) {
        kind_operation::end(window_);
        return 0;
    }
    Tos& record = table[index];
    record.name = window_.name();
    record.payload = payload(text_);
    kind_operation::end(window_);
    catalog.markModified();
    list_.recordRenamed(index);
    list_.updateArea();
    return index;
}

std::optional<RunOutcome> ProcessAttachment::saveAndRun()
{
    const int process = save();
    if (!process)
        return std::nullopt;
    // Runs from kStartAddress with the saved record as the pending process, which the interpreter
    // reads once the start text ends.
    return quillon_.run(QuillonInterpreter::kStartAddress, process);
}

} // namespace corvane
