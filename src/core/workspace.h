// Workspace: the core objects of one program run, wired together — the
// session with its catalog, checkpoints and undo snapshots, tree editing,
// the card of the shown element and the file commands. The desktop shell
// holds one; tests make their own.
#pragma once

#include "cards/card_editor.h"
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "storage/catalog_lifecycle.h"
#include "storage/checkpoints.h"

namespace corvane {

class Workspace
{
public:
    explicit Workspace(Host& host)
        : session_(host), checkpoints_(session_), editor_(session_, checkpoints_), card_(session_),
          lifecycle_(session_, checkpoints_, editor_)
    {
    }

    Session& session() { return session_; }
    Checkpoints& checkpoints() { return checkpoints_; }
    TreeEditor& editor() { return editor_; }
    CardEditor& card() { return card_; }
    CatalogLifecycle& lifecycle() { return lifecycle_; }

    // The main window's first activation: the start-up catalog, the work
    // folders and the file named on the command line (empty for none).
    // Errors go to the host's error box; the start-up catalog stays.
    void firstActivation(const QString& commandLineFile);

private:
    Session session_;
    Checkpoints checkpoints_;
    TreeEditor editor_;
    CardEditor card_;
    CatalogLifecycle lifecycle_;
};

} // namespace corvane
