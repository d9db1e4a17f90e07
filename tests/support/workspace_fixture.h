// WorkspaceFixture: the core objects of one run on a scripted host, with a
// root group "Корень" selected, for tests that work through the workspace.
#pragma once

#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "workspace.h"

namespace corvane::testing {

struct WorkspaceFixture
{
    ScriptedHost host;
    Workspace ws{host};
    Catalog& catalog = ws.session().catalog();
    CatalogTree& tree = catalog.tree();
    AttachmentList& list = ws.attachments();
    AttachmentWindowState& window = ws.attachmentWindow();
    CatalogBuilder build{catalog};
    TreeNode* root = nullptr;

    WorkspaceFixture()
    {
        root = build.group(nullptr, QStringLiteral("Корень"));
        tree.select(root);
    }
    // Selects the node and shows its element, as a click on it does.
    void show(TreeNode* node)
    {
        tree.select(node);
        ws.session().showElement();
    }
};

} // namespace corvane::testing
