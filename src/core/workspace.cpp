#include "workspace.h"

#include "platform/error.h"
#include "platform/host.h"

namespace corvane {

void Workspace::firstActivation(const QString& commandLineFile)
{
    session_.buildStartupCatalog();
    try {
        checkpoints_.prepareWorkFolders();
        if (!commandLineFile.isEmpty())
            lifecycle_.openCommandLineFile(commandLineFile);
    } catch (const Error& error) {
        session_.host().showError(error.message());
    }
}

} // namespace corvane
