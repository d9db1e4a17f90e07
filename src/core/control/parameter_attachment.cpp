/*
 * Implements the parameter kind: a record whose payload is five strings (value, lower limit, upper
 * limit, folder, journal), shown and edited through the attachment window. The constructor
 * registers the list viewer and the image rule, so a listed record is shown through showListed and
 * its list image follows the stored payload. newParameter or showListed loads the working fields
 * and sets the pending OkOperation to Create or Save, which ok() later runs; create and save write
 * the five strings back and end the operation. The settings panel edits copies of the limits and
 * folder, which takeSettings moves into the working fields only while opening_ still matches the
 * opening they were taken for.
 */
#include "parameter_attachment.h"

#include "control/kind_operation.h"
#include "cards/attachment_list.h"
#include "cards/attachment_window_state.h"
#include "catalog/session.h"
#include "payload_strings.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/regional.h"

namespace corvane {
namespace {

// The count read() demands, in the order value, lower, upper, folder, journal; payload() writes
// the same five.
constexpr int kStrings = 5;

} // namespace

const QString ParameterAttachment::kTitlePlaceholder = QStringLiteral("< Наименование параметра >");
const QString ParameterAttachment::kStatus = QStringLiteral("Приложение-параметр");
const QString ParameterAttachment::kSettingsCaption = QStringLiteral("Настройка контроля параметра");
const QString ParameterAttachment::kSettingsStatus = QStringLiteral("Ввод данных параметра");

ParameterAttachment::ParameterAttachment(Session& session, AttachmentList& list, AttachmentWindowState& window,
                                         QObject* parent)
    : QObject(parent), session_(session), list_(list), window_(window)
{
    // The list image is computed by listImage from the stored payload, not from the working fields
    // being edited.
    window_.setViewer(kind::Parameter, [this](int record) { showListed(record); });
    list_.setImageRule(kind::Parameter, &ParameterAttachment::listImage);
    // The settings belong to the open parameter; they go with its window.
    connect(&window_, &AttachmentWindowState::openChanged, this, [this](bool open) {
        if (!open)
            emit settingsClosed();
    });
}

// --- rules ----------------------------------------------------------------------

ParameterAttachment::Content ParameterAttachment::read(const Tos& record)
{
    // A record without a payload decodes as an empty array, so read throws rather than returning
    // empty fields; bytes after the fifth string are ignored.
    const QStringList strings = PayloadStrings::decode(record.payload.value_or(QByteArray()), kStrings);
    return {strings[0], strings[1], strings[2], strings[3], strings[4]};
}

QByteArray ParameterAttachment::payload(const Content& content)
{
    return PayloadStrings::encode({content.value, content.lower, content.upper, content.folder, content.journal});
}

bool ParameterAttachment::lessThan(const QString& a, const QString& b)
{
    // An empty side is false in both directions, so an empty limit never puts a value out of
    // range: outOfRange("5", "", "3") is still true through the upper limit, while outOfRange("5",
    // "", "") is false.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const std::optional<double> x = Regional::parseNumber(a);
    const std::optional<double> y = Regional::parseNumber(b);
    // Both sides must parse as numbers to compare numerically: "10" against "9" gives 9 < 10,
    // while "10" against "abc" falls back to the byte comparison.
    if (x && y)
        return *x < *y;
    // QByteArray compares its bytes unsigned, as the stored UTF-8 sorts.
    return a.toUtf8() < b.toUtf8();
}

bool ParameterAttachment::outOfRange(const QString& value, const QString& lower, const QString& upper)
{
    // Out of range means below the lower limit or above the upper one; a value equal to a limit is
    // in range.
    return lessThan(value, lower) || lessThan(upper, value);
}

bool ParameterAttachment::outOfRange(const Tos& record)
{
    // No payload at all counts as in range, as does one that throws while reading below.
    if (!record.payload)
        return false;
    try {
        // Only the first three strings are read, so a damaged folder or journal string does not
        // change the range image.
        PayloadStrings::Reader reader(*record.payload);
        const QString value = reader.next();
        const QString lower = reader.next();
        const QString upper = reader.next();
        return outOfRange(value, lower, upper);
    } catch (const Error&) {
        return false;
    }
}

QString ParameterAttachment::fileText(const Tos& record)
{
    // Only string 0 is decoded; this still throws when the payload lacks even that one string.
    return PayloadStrings::stringAt(record.payload.value_or(QByteArray()), 0);
}

QString ParameterAttachment::now() const
{
    return Regional::formatDateTime(session_.host().now());
}

// --- the entry point ------------------------------------------------------------------

void ParameterAttachment::operation(int code)
{
    // Codes 1 to 8 map to commands and any other code is ignored.
    switch (code) {
    case OpenNew:
        newParameter();
        break;
    case Create:
        create();
        break;
    case OpenListed:
        window_.openAttachment();
        break;
    case Save:
        save();
        break;
    case OpenSettings:
        openSettings();
        break;
    case InputMode:
        // Code 6 flips the current input mode rather than setting a given one.
        inputModeClicked(!external_);
        break;
    case TakeSettings:
        takeSettings();
        break;
    case ClearJournal:
        clearJournal();
        break;
    default:
        break;
    }
}

void ParameterAttachment::ok()
{
    // Runs whatever the last opening set: Create after newParameter, Save after showListed; 0,
    // left by end(), matches no case and does nothing.
    operation(window_.okOperation());
}

// --- the parameter panel -------------------------------------------------------------------

void ParameterAttachment::setEdited()
{
    // Both marks are set: save relies on edited_ to decide whether the payload and journal are
    // rewritten.
    edited_ = true;
    window_.markEdited();
}

void ParameterAttachment::setValue(const QString& text)
{
    // One line: the value heads a line of the journal.
    const QString value = PayloadStrings::oneLine(text);
    // Compared after flattening, so pasting the same value with a trailing line break is no edit.
    if (value == value_)
        return;
    value_ = value;
    setEdited();
}

void ParameterAttachment::newParameter()
{
    // When the window's pending edits are not settled, nothing is opened and the current parameter
    // stays shown.
    if (!window_.settleEdits())
        return;
    window_.reset();
    // Each opening bumps the counter, so a settings panel opened for the previous parameter can no
    // longer be taken or clear a journal.
    ++opening_;
    emit settingsClosed();
    window_.setNumber(QString());
    window_.setName(kTitlePlaceholder);
    // A new parameter's journal starts with this opening line; create appends the first value
    // entry below it.
    journal_ = QStringLiteral("Журнал изменений значений параметра открыт ") + now();
    value_.clear();
    lower_.clear();
    upper_.clear();
    folder_.clear();
    inRange_ = true;
    window_.setPanel(AttachmentPanel::Parameter);
    window_.setStatus(kStatus);
    // Create reads the owner from the list's current element when OK is pressed, not when the
    // panel opened.
    window_.setOkOperation(Create);
    edited_ = false;
    window_.show();
    window_.publish();
    emit changed();
}

void ParameterAttachment::showListed(int record)
{
    // Bumped for a listed record too, so settings opened for another parameter are dropped.
    ++opening_;
    emit settingsClosed();
    const Tos& tos = session_.catalog().table()[record];
    Content content;
    try {
        content = read(tos);
    } catch (const Error& error) {
        // On a damaged payload the window is closed with nothing pending, so OK cannot write a
        // half-read record.
        kind_operation::end(window_);
        session_.host().showError(
            QStringLiteral("Параметр \"%1\" не может быть открыт: %2").arg(tos.name, error.message()));
        return;
    }
    value_ = content.value;
    lower_ = content.lower;
    upper_ = content.upper;
    folder_ = content.folder;
    journal_ = content.journal;
    // Computed from the loaded values only; setValue and takeSettings do not recompute it.
    inRange_ = !outOfRange(value_, lower_, upper_);
    window_.setPanel(AttachmentPanel::Parameter);
    window_.setStatus(kStatus);
    window_.setOkOperation(Save);
    edited_ = false;
    emit changed();
}

int ParameterAttachment::create()
{
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    const int owner = list_.element();
    // Nothing is stored, and the journal is left untouched, unless the parameter panel is still
    // shown and the list still points at a valid owner.
    if (window_.panel() != AttachmentPanel::Parameter || !table.isValidIndex(owner))
        return 0;
    // Each entry starts a new CRLF line: time, " -> ", then the value, e.g. "<time> -> 42".
    journal_ += QStringLiteral("\r\n") + now() + QStringLiteral(" -> ") + value_;
    const int index = catalog.newElementRecord();
    Tos& record = table[index];
    record.kind = kind::Parameter;
    record.name = window_.name();
    record.refId = table[owner].id;
    // The owner is referenced by its id, not by its table index.
    record.payload = payload({value_, lower_, upper_, folder_, journal_});
    // The list asks the image rule: in or out of range from the start.
    list_.addItem(index);
    kind_operation::end(window_);
    emit settingsClosed();
    list_.updateArea();
    catalog.markModified();
    return index;
}

int ParameterAttachment::save()
{
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    // Into the parameter that was opened, whatever the list selects by now.
    const int index = window_.shownRecord();
    if (!kind_operation::stillShown(window_, table, AttachmentPanel::Parameter, kind::Parameter, index)) {
        kind_operation::end(window_);
        return 0;
    }
    Tos& record = table[index];
    record.name = window_.name();
    // The payload is rewritten only after an edit; a rename alone changes just the name.
    if (edited_) {
        QString stored;
        try {
            // The stored value decides the journal wording; a damaged payload counts as an empty
            // stored value.
            stored = fileText(record);
        } catch (const Error&) {
            stored = QString(); // a damaged payload is replaced as a whole
        }
        // Example: stored "5" and value "7" log " -> 7"; equal values log the settings-change
        // wording instead.
        const bool valueChanged = stored != value_;
        journal_ += QStringLiteral("\r\n") + now() +
                    (valueChanged ? QStringLiteral(" -> ") + value_ : QStringLiteral(" ->  изменение настройки"));
        record.payload = payload({value_, lower_, upper_, folder_, journal_});
        edited_ = false;
    }
    kind_operation::end(window_);
    emit settingsClosed();
    catalog.markModified();
    list_.updateArea();
    // The image is recomputed from the new payload, so a value moved out of range now shows image
    // 48.
    list_.refreshImage(index);
    return index;
}

// --- the settings panel ------------------------------------------------------------------------

void ParameterAttachment::setSettingsLower(const QString& text)
{
    // Settings fields are flattened to one line like the value and stay in the settings copies
    // until takeSettings.
    settingsLower_ = PayloadStrings::oneLine(text);
}

void ParameterAttachment::setSettingsUpper(const QString& text)
{
    settingsUpper_ = PayloadStrings::oneLine(text);
}

void ParameterAttachment::setSettingsFolder(const QString& text)
{
    settingsFolder_ = PayloadStrings::oneLine(text);
}

void ParameterAttachment::openSettings()
{
    if (window_.panel() != AttachmentPanel::Parameter || !window_.isOpen())
        return;
    // Ties these settings to the current opening and copies the working limits, so the settings
    // panel edits only its own copies.
    settingsOpening_ = opening_;
    settingsLower_ = lower_;
    settingsUpper_ = upper_;
    settingsFolder_ = folder_;
    // External input is on exactly when a folder is set.
    external_ = !folder_.isEmpty();
    emit settingsOpened();
}

void ParameterAttachment::inputModeClicked(bool external)
{
    external_ = external;
    // Turning external input off drops the folder copy; the parameter counts as edited even when
    // nothing else changes.
    if (!external)
        settingsFolder_.clear();
    setEdited();
    emit changed();
}

void ParameterAttachment::takeSettings()
{
    // Settings opened for another parameter than the one now shown are dropped.
    if (settingsOpening_ == opening_ && window_.isOpen() && window_.panel() == AttachmentPanel::Parameter) {
        // With external input off the folder is taken as empty, which clears a stored folder.
        const QString folder = external_ ? settingsFolder_ : QString();
        // Only a real difference marks an edit, so taking unchanged settings does not make save
        // rewrite the payload.
        if (settingsLower_ != lower_ || settingsUpper_ != upper_ || folder != folder_)
            setEdited();
        lower_ = settingsLower_;
        upper_ = settingsUpper_;
        folder_ = folder;
        emit changed();
    }
    // The settings panel closes whether or not the values were taken.
    emit settingsClosed();
}

void ParameterAttachment::clearJournal()
{
    // Refused when the settings belong to an earlier opening or another panel is shown; the
    // journal is replaced by one line and reaches the record only on save.
    if (settingsOpening_ != opening_ || window_.panel() != AttachmentPanel::Parameter)
        return;
    journal_ = QStringLiteral("Журнал изменений значений параметра очищен ") + now();
    setEdited();
    emit changed();
}

} // namespace corvane
