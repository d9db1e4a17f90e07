/*
 * Holds the two Workspace steps that span several parts: first activation, and saving whatever the
 * attachment window's current panel shows through the owning part's save, ok or confirm.
 */
#include "workspace.h"

#include "platform/error.h"
#include "platform/host.h"

namespace corvane {

void Workspace::firstActivation(const QString& commandLineFile)
{
    session_.buildStartupCatalog();
    // The start-up catalog is built outside the try, so a failure in the work folders or the
    // command-line file leaves it in place and only reaches the host's error box.
    try {
        checkpoints_.prepareWorkFolders();
        if (!commandLineFile.isEmpty())
            lifecycle_.openCommandLineFile(commandLineFile);
    } catch (const Error& error) {
        session_.host().showError(error.message());
    }
}

void Workspace::saveAttachmentWindow()
{
    switch (attachmentWindow_.panel()) {
    case AttachmentPanel::Event:
        events_.save();
        break;
    case AttachmentPanel::Work:
        works_.ok();
        break;
    case AttachmentPanel::Parameter:
        parameters_.ok();
        break;
    case AttachmentPanel::Pass:
        passes_.ok();
        break;
    case AttachmentPanel::Attribute:
        attributes_.ok();
        break;
    case AttachmentPanel::Process:
        processes_.ok();
        break;
    case AttachmentPanel::NewNote:
    case AttachmentPanel::Note:
    case AttachmentPanel::NewExternalLink:
    case AttachmentPanel::ExternalLink:
        generalAttachments_.confirm();
        break;
    default:
        // Files, images and links hold nothing to save (settleEdits does
        // not ask for them).
        break;
    }
}

} // namespace corvane
