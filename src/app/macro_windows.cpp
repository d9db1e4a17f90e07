/*
 * Owns the name search panel of the operations window. It opens the panel on the attachment
 * window's request or from the menu action, and passes an accepted address on to the text tools;
 * cancelling the panel closes the operations window.
 */
#include "macro_windows.h"

#include "attachment_window.h"
#include "macro/name_search.h"
#include "name_search_panel.h"
#include "operations_window.h"
#include "text_tools.h"

#include <QAction>

namespace corvane {

MacroWindows::MacroWindows(Workspace& workspace, OperationsWindow& operations, AttachmentWindow& attachments,
                           TextTools& tools, QAction* addressItem, QObject* parent)
    : QObject(parent), operations_(operations), attachments_(attachments), tools_(tools)
{
    panel_ = new NameSearchPanel(workspace);
    operations_.addPanel(panel_);
    connect(panel_, &NameSearchPanel::accepted, this, &MacroWindows::insertAddress);
    connect(panel_, &NameSearchPanel::cancelled, &operations_, &QWidget::close);
    connect(&attachments_, &AttachmentWindow::nameSearchRequested, this, &MacroWindows::openNameSearch);
    // The action may be null; then only the attachment window's request opens the search.
    if (addressItem)
        connect(addressItem, &QAction::triggered, this, &MacroWindows::openNameSearch);
}

void MacroWindows::openNameSearch()
{
    // The other panels are hidden and the panel is prepared before it is shown, so it appears
    // alone and freshly reset.
    operations_.hideAllPanels();
    panel_->prepare();
    operations_.showPanel(panel_, NameSearch::kCaption);
    operations_.present();
}

void MacroWindows::insertAddress(const QString& address)
{
    // The second argument tells the text tools whether the attachment window is showing a process
    // text.
    tools_.insertAddress(address, attachments_.visibleProcessText() != nullptr);
}

} // namespace corvane
