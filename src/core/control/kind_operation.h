// What the commands of every attachment kind with a panel of its own share:
// ending an operation, and finding that the record a panel was opened for
// is still the one to write.
#pragma once

#include "cards/attachment_window_state.h"
#include "catalog/element_table.h"

namespace corvane::kind_operation {

// Ends an operation: nothing pending, the attachment window closed.
inline void end(AttachmentWindowState& window)
{
    window.setOkOperation(0);
    window.close();
}

// Whether record `index` is still of `kind` and its panel still shown: a
// record deleted while the window showed it is never written.
inline bool stillShown(const AttachmentWindowState& window, const ElementTable& table, AttachmentPanel panel,
                       char kind, int index)
{
    return window.panel() == panel && table.isValidIndex(index) && table[index].kind == kind;
}

} // namespace corvane::kind_operation
