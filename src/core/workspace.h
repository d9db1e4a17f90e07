// Workspace: the core objects of one program run, wired together — the
// session with its catalog, checkpoints and undo snapshots, tree editing,
// the card of the shown element, the file commands and the attachments. The
// desktop shell holds one; tests make their own.
#pragma once

#include "cards/attachment_list.h"
#include "cards/attachment_window_state.h"
#include "cards/card_editor.h"
#include "cards/event_alarms.h"
#include "cards/event_attachment.h"
#include "cards/events_calendar.h"
#include "cards/general_attachments.h"
#include "cards/link_attachment.h"
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "control/associative_attribute.h"
#include "control/control_records.h"
#include "control/electronic_pass.h"
#include "control/parameter_attachment.h"
#include "control/planned_work.h"
#include "control/works_view.h"
#include "exchange/attachment_files.h"
#include "macro/name_search.h"
#include "macro/process_attachment.h"
#include "macro/quillon_interpreter.h"
#include "exchange/csv_export.h"
#include "exchange/csv_import.h"
#include "exchange/exchange_commands.h"
#include "exchange/vcard_commands.h"
#include "storage/catalog_lifecycle.h"
#include "storage/checkpoints.h"
#include "text/calculator.h"
#include "text/catalog_search.h"
#include "text/text_inserter.h"

namespace corvane {

class Workspace
{
public:
    explicit Workspace(Host& host)
        : session_(host), checkpoints_(session_), editor_(session_, checkpoints_), card_(session_),
          lifecycle_(session_, checkpoints_, editor_), search_(session_.catalog())
    {
        csvImport_.setCheckpoints(&checkpoints_);
        // A macro may rewrite any card of the catalog: what it changed can
        // be taken back with "Отмена" like any other destructive command.
        quillon_.setBeforeChange([this] { checkpoints_.saveUndoSnapshot(); });
        attachmentWindow_.setSaver([this] { saveAttachmentWindow(); });
        // A new, opened or closed catalog, and another element, close the
        // attachment window: what it holds unsaved is settled first, while
        // its own element is still shown.
        lifecycle_.setPendingEditsGuard([this] { return attachmentWindow_.settleEdits(); });
        checkpoints_.setPendingEditsGuard([this] { return attachmentWindow_.settleEdits(); });
        editor_.setLeaveGuard([this](TreeNode* node) {
            return Catalog::recordOfNode(node) == attachments_.element() || attachmentWindow_.settleEdits();
        });
    }

    Session& session() { return session_; }
    Checkpoints& checkpoints() { return checkpoints_; }
    TreeEditor& editor() { return editor_; }
    CardEditor& card() { return card_; }
    CatalogLifecycle& lifecycle() { return lifecycle_; }
    AttachmentList& attachments() { return attachments_; }
    AttachmentWindowState& attachmentWindow() { return attachmentWindow_; }
    AttachmentFiles& attachmentFiles() { return attachmentFiles_; }
    GeneralAttachments& generalAttachments() { return generalAttachments_; }
    LinkAttachment& links() { return links_; }
    // Events: the kind, the alarms of Timer1 and the events calendar.
    EventAttachment& events() { return events_; }
    EventAlarms& alarms() { return alarms_; }
    EventsCalendar& eventsCalendar() { return eventsCalendar_; }
    // The control kinds: planned works with their control view, parameters,
    // and the records they share (ViewedRecord, ReportRecord, GoToOwner).
    ControlRecords& controlRecords() { return controlRecords_; }
    WorksView& worksView() { return worksView_; }
    PlannedWork& works() { return works_; }
    ParameterAttachment& parameters() { return parameters_; }
    ElectronicPass& passes() { return passes_; }
    AssociativeAttribute& attributes() { return attributes_; }
    CatalogSearch& search() { return search_; }
    // The text insertion tools: where inserted text goes, and the calculator,
    // whose state outlives each showing of its panel.
    TextInserter& inserter() { return inserter_; }
    Calculator& calculator() { return calculator_; }
    // The macro language; its runs re-index the event alarms.
    QuillonInterpreter& quillon() { return quillon_; }
    // Process attachments (Quillon texts run after the element's own) and
    // the name search that builds addresses for them.
    ProcessAttachment& processes() { return processes_; }
    NameSearch& nameSearch() { return nameSearch_; }
    // Tables in and out: the import through its schema, the export.
    CsvImport& csvImport() { return csvImport_; }
    CsvExport& csvExport() { return csvExport_; }
    // vCard files in and out, duplicate search, the match key of imports.
    VcardCommands& vcard() { return vcard_; }
    // The vCard import with its match key and undo snapshot, the duplicate
    // list and merging duplicates.
    ExchangeCommands& exchange() { return exchange_; }

    // The main window's first activation: the start-up catalog, the work
    // folders and the file named on the command line (empty for none).
    // Errors go to the host's error box; the start-up catalog stays.
    void firstActivation(const QString& commandLineFile);

    // The save of whatever the attachment window shows, as its "Ok" does it;
    // what "Да" of the question before unsaved edits are replaced runs.
    void saveAttachmentWindow();

private:
    Session session_;
    Checkpoints checkpoints_;
    TreeEditor editor_;
    CardEditor card_;
    CatalogLifecycle lifecycle_;
    CatalogSearch search_;
    TextInserter inserter_{session_.host()};
    Calculator calculator_;
    AttachmentList attachments_{session_};
    AttachmentWindowState attachmentWindow_{session_, attachments_};
    AttachmentFiles attachmentFiles_{session_, attachments_};
    GeneralAttachments generalAttachments_{session_, attachments_, attachmentWindow_, attachmentFiles_};
    LinkAttachment links_{session_, attachments_, attachmentWindow_, editor_};
    EventAttachment events_{session_, attachments_, attachmentWindow_};
    EventAlarms alarms_{session_, events_, attachmentWindow_, editor_};
    EventsCalendar eventsCalendar_{session_, alarms_, inserter_};
    ControlRecords controlRecords_{session_, attachmentWindow_};
    WorksView worksView_{session_, eventsCalendar_};
    PlannedWork works_{session_, attachments_, attachmentWindow_, controlRecords_, worksView_, inserter_};
    ParameterAttachment parameters_{session_, attachments_, attachmentWindow_};
    ElectronicPass passes_{session_, attachments_, attachmentWindow_, controlRecords_};
    AssociativeAttribute attributes_{session_, attachments_, attachmentWindow_, controlRecords_, search_};
    QuillonInterpreter quillon_{session_, &alarms_};
    ProcessAttachment processes_{session_, attachments_, attachmentWindow_, controlRecords_, quillon_};
    NameSearch nameSearch_{session_.catalog()};
    CsvImport csvImport_{session_};
    CsvExport csvExport_{session_};
    VcardCommands vcard_{session_, csvImport_};
    ExchangeCommands exchange_{session_, checkpoints_, vcard_};
};

} // namespace corvane
