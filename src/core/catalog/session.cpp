#include "session.h"

#include "images.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "storage/catalog_file.h"

#include <QFileInfo>

namespace corvane {

const QString Session::kNewFileName = QStringLiteral("Новый");
const QString Session::kProgramTitle = QStringLiteral("Corvane 2.01");

Session::Session(Host& host, QObject* parent)
    : QObject(parent), host_(host), catalog_(host), currentFileName_(kNewFileName),
      accessCode_(paths::defaultAccessCode())
{
}

QString Session::displayName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    // A bare ".crvn" has nothing left without its extension.
    return base.isEmpty() ? info.fileName() : base;
}

QString Session::caption() const
{
    return kProgramTitle + QStringLiteral(" (") + displayName(currentFileName_) + QLatin1Char(')');
}

void Session::setCurrentFile(const QString& name)
{
    currentFileName_ = name;
    catalog_.clearModified();
    emit captionChanged(caption());
}

void Session::showElement()
{
    ControlsLiveOff off(*this);
    CatalogTree& tree = catalog_.tree();
    TreeNode* node = tree.selected();
    if (!node) {
        emit elementShown(0);
        return;
    }
    const Tos& record = catalog_.recordOf(node);
    QString nodeText = record.name;
    nodeText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    tree.setText(node, nodeText);
    const QString status = record.kind == kind::Client ? QStringLiteral("Просмотр-корректировка данных клиента")
                                                       : QStringLiteral("Просмотр-корректировка данных группы");
    if (status != elementStatus_) {
        elementStatus_ = status;
        emit elementStatusChanged(status);
    }
    emit elementShown(Catalog::recordOfNode(node));
}

void Session::buildStartupCatalog()
{
    CatalogTree& tree = catalog_.tree();
    if (tree.isEmpty())
        tree.addChild(nullptr, QStringLiteral("<Группа>"), image::Group, 0);
    TreeNode* root = tree.firstRoot();
    tree.select(root);
    const int index = catalog_.newElementRecord();
    tree.setData(root, index);
    Tos& record = catalog_.table()[index];
    record.name = root->text();
    record.kind = kind::Group;
    showElement();
}

void Session::newEmptyCatalog()
{
    CatalogTree& tree = catalog_.tree();
    tree.clear();
    catalog_.table().reset();
    const int index = catalog_.newElementRecord();
    TreeNode* root = tree.addChild(nullptr, QStringLiteral("<Группа...>"), image::Group, index);
    tree.select(root);
    catalog_.markModified();
    Tos& record = catalog_.table()[index];
    record.name = root->text();
    record.kind = kind::Group;
    showElement();
}

void Session::openCommandLineFile(const QString& path)
{
    CatalogTree& tree = catalog_.tree();
    TreeNode* remembered = tree.selected();
    if (QFileInfo(path).suffix().toLower() == QStringLiteral("crvn")) {
        // A file that cannot be read stops here: the start-up catalog stays
        // untouched and unmodified.
        openCatalogFile(path);
        setCurrentFile(path);
    }
    catalog_.markModified();
    tree.select(remembered);
    showElement();
}

void Session::setAccessCode(const QString& code)
{
    accessCode_ = code.isEmpty() ? paths::defaultAccessCode() : code;
}

bool Session::hasDefaultCode() const
{
    return accessCode_ == paths::defaultAccessCode();
}

Session::CodeChange Session::changeAccessCode(const QString& activeCode, const QString& newCode,
                                              const QString& repeatedCode)
{
    if (!hasDefaultCode() && activeCode != accessCode_)
        return CodeChange::ActiveCodeWrong;
    if (newCode != repeatedCode)
        return CodeChange::NewCodesDiffer;
    setAccessCode(newCode);
    return CodeChange::Accepted;
}

void Session::saveCatalogFile(const QString& path, StreamRange range)
{
    ControlsLiveOff off(*this);
    const QByteArray stream = writeCatalogStream(catalog_, range);
    writeCatalogFile(path, stream, accessCode_, catalog_.newElementId());
}

bool Session::openCatalogFile(const QString& path)
{
    ControlsLiveOff off(*this);
    return graftDecoded(path, readCatalogFile(path, accessCode_));
}

bool Session::graftDecoded(const QString& path, const DecodedCatalogFile& decoded)
{
    if (!decoded.codeMatches) {
        fileWaitingForCode_ = path;
        setAccessCode(QString());
        host_.requestAccessCode();
        return false;
    }
    try {
        readCatalogStream(catalog_, decoded.stream);
    } catch (const Error& error) {
        throw error.withContext(QStringLiteral("Файл каталога \"%1\" поврежден").arg(path));
    }
    // The anchor shows the file's first element from now on.
    showElement();
    return true;
}

void Session::replaceCatalogWithFile(const QString& path)
{
    ControlsLiveOff off(*this);
    const DecodedCatalogFile decoded = readCatalogFile(path, accessCode_);
    // Kept until the new content is in, so that a damaged file costs nothing.
    const QByteArray previous = writeCatalogStream(catalog_, StreamRange::Tree);
    const bool wasModified = catalog_.isModified();
    newEmptyCatalog();
    try {
        graftDecoded(path, decoded);
    } catch (const Error&) {
        newEmptyCatalog();
        readCatalogStream(catalog_, previous);
        if (!wasModified)
            catalog_.clearModified();
        throw;
    }
    showElement();
}

bool Session::retryWithCode(const QString& code)
{
    const QString path = fileWaitingForCode_;
    fileWaitingForCode_.clear();
    setAccessCode(code);
    if (path.isEmpty())
        return false;
    return openCatalogFile(path);
}

} // namespace corvane
