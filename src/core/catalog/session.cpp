/*
 * Keeps the open catalog with its file name, its access and a queue of files waiting for a code,
 * and runs the commands that read, graft, replace and save catalog files. Every read goes through
 * readFile. A file whose code does not fit is queued by waitForCode and the host is asked for a
 * code; retryWithCode or cancelCodePrompt then takes the queue's front and runs its before, later
 * or givenUp callbacks. Content enters through graftDecoded onto the selected node or through
 * replaceWithDecoded for the whole catalog, and adoptAccessOf then settles which access the
 * catalog keeps.
 */
#include "session.h"

#include "images.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "storage/catalog_file.h"
#include "storage/protected_file.h"

#include <QFileInfo>
#include <new>

namespace corvane {

const QString Session::kNewFileName = QStringLiteral("Новый");
const QString Session::kProgramTitle = QStringLiteral("Corvane 2.01");
const QString Session::kWrongCodeMessage =
    QStringLiteral("Неверный код доступа или файл не является каталогом Corvane");

Session::Session(Host& host, QObject* parent)
    : QObject(parent), host_(host), catalog_(host), currentFileName_(kNewFileName), access_()
{}

// Only the last suffix goes, so "/dir/base.v1.crvn" gives "base.v1".
QString Session::displayName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    // A bare ".crvn" has nothing left without its extension.
    return base.isEmpty() ? info.fileName() : base;
}

QString Session::caption() const
{
    QString text = kProgramTitle + QStringLiteral(" (") + displayName(currentFileName_) + QLatin1Char(')');
    if (isProtected())
        text += QStringLiteral(" — надёжная защита");
    return text;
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
    // Names keep their line breaks as CR LF, and the node shows each one as a space, so "A\r\nB"
    // becomes "A B".
    nodeText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    tree.setText(node, nodeText);
    const QString status = record.kind == kind::Client ? QStringLiteral("Просмотр-корректировка данных клиента")
                                                       : QStringLiteral("Просмотр-корректировка данных группы");
    // The status signal fires only when the shown kind switches between client and group.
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
    emit catalogClearing();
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

bool Session::openCommandLineFile(const QString& path, std::function<void()> later)
{
    CatalogTree& tree = catalog_.tree();
    TreeNode* remembered = tree.selected();
    // The suffix is compared in lower case. For any other suffix nothing is read, and only the
    // modified mark, the reselection and the showing below apply.
    if (QFileInfo(path).suffix().toLower() == QStringLiteral("crvn")) {
        // A file that cannot be read stops here: the start-up catalog stays
        // untouched and unmodified. One that waits for its code leaves the
        // name and the modified mark alone until it is read.
        const quint64 rememberedSerial = remembered ? remembered->serial() : 0;
        // Runs only when the file was queued for its code, repeating the steps of the immediate
        // path below once the graft is done.
        auto arrived = [this, path, rememberedSerial, later = std::move(later)] {
            setCurrentFile(path);
            catalog_.markModified();
            if (TreeNode* node = catalog_.tree().findBySerial(rememberedSerial))
                catalog_.tree().select(node);
            showElement();
            if (later)
                later();
        };
        // False means the file waits. An Error from the read leaves here before anything has
        // changed.
        if (!openCatalogFile(path, arrived))
            return false;
        setCurrentFile(path);
    }
    // The graft showed the file's first element, so the node selected before the read is selected
    // and shown again.
    catalog_.markModified();
    tree.select(remembered);
    showElement();
    return true;
}

void Session::setAccessCode(const QString& code)
{
    setAccess(CatalogAccess::classic(code));
}

void Session::setAccess(CatalogAccess access)
{
    const bool wasProtected = isProtected();
    access_ = std::move(access);
    // The caption shows only protection, so replacing one classic code with another emits nothing.
    if (wasProtected != isProtected())
        emit captionChanged(caption());
}

bool Session::hasDefaultCode() const
{
    return !isProtected() && access_.code() == paths::defaultAccessCode();
}

bool Session::isCurrentCode(const QString& code) const
{
    if (!isProtected())
        return code == access_.code();
    const ProtectedKey& key = *access_.key();
    // The catalog's stored salt and limits are reused, so the same code yields the same key, which
    // is then compared with the one held.
    return ProtectedKey::derive(code, key.salt(), key.limits())->sameKeyAs(key);
}

Session::CodeChange Session::changeAccessCode(const QString& activeCode, const QString& newCode,
                                              const QString& repeatedCode, bool protect)
{
    // With the default code in force, the active code entry is not checked at all.
    if (!hasDefaultCode() && !isCurrentCode(activeCode))
        return CodeChange::ActiveCodeWrong;
    if (newCode != repeatedCode)
        return CodeChange::NewCodesDiffer;
    // Without a code of the user's there is nothing to derive a key from.
    const bool willProtect = protect && !newCode.isEmpty() && newCode != paths::defaultAccessCode();
    const bool wasProtected = isProtected();
    // The active code has been checked above, so a protected catalog keeps
    // its code exactly when the new one repeats it.
    const bool sameCode = wasProtected ? newCode == activeCode
                                       : access_.code() == (newCode.isEmpty() ? paths::defaultAccessCode() : newCode);
    if (willProtect)
        setAccess(CatalogAccess::protectedBy(ProtectedKey::derive(newCode, defaultKdfLimits())));
    else
        setAccessCode(newCode);
    // The file on disk is still enciphered with the old code: without the
    // save question on closing, the user would leave believing it is not.
    if (wasProtected != willProtect || !sameCode)
        catalog_.markModified();
    return CodeChange::Accepted;
}

void Session::adoptAccessOf(const DecodedCatalogFile& decoded, bool wholeCatalog, const QString& classicCode)
{
    // A protected file merged into a classic catalog protects it with the file's key; merged into
    // a protected catalog, the catalog's own key stays.
    if (decoded.format == CatalogFormat::Protected) {
        if (wholeCatalog || !isProtected())
            setAccess(CatalogAccess::protectedBy(decoded.key));
    } else if (wholeCatalog || !isProtected()) {
        setAccessCode(classicCode);
    }
}

void Session::saveCatalogFile(const QString& path, StreamRange range)
{
    ControlsLiveOff off(*this);
    // access_ decides whether the file is written with the classic code or with the protected key.
    writeCatalogFileFrom(
        path, [&](const StreamSink& sink) { writeCatalogStreamForFile(catalog_, range, sink); }, access_,
        catalog_.newElementId());
}

DecodedCatalogFile Session::readFile(const QString& path, const CatalogAccess& access)
{
    // Only bad_alloc is turned into an Error with the path; other exceptions pass through
    // unchanged.
    try {
        return readCatalogFile(path, access);
    } catch (const std::bad_alloc&) {
        throw Error(QStringLiteral("Недостаточно памяти, чтобы прочитать файл \"%1\"").arg(path));
    }
}

bool Session::openCatalogFile(const QString& path, std::function<void()> later, std::function<void()> givenUp,
                              std::function<void()> before)
{
    ControlsLiveOff off(*this);
    const DecodedCatalogFile decoded = readFile(path, access_);
    // A wrong code is no Error: the file is queued with the selected node's serial. Without a
    // selection that serial is 0, which retryWithCode treats as replacing the whole catalog.
    if (!decoded.codeMatches) {
        const TreeNode* target = catalog_.tree().selected();
        waitForCode({path, target ? target->serial() : 0, std::move(later), std::move(givenUp), std::move(before)});
        return false;
    }
    if (before)
        before();
    // Counted before the graft: a tree of at most one node means the file becomes the whole
    // catalog.
    const bool whole = catalog_.tree().nodeCount() <= 1;
    graftDecoded(path, decoded);
    // The code that opened a classic file is the one already in force, so it is passed on.
    adoptAccessOf(decoded, whole, access_.code());
    return true;
}

void Session::openCatalogFileWithCode(const QString& path, const QString& code)
{
    openCatalogFileWithAccess(path, CatalogAccess::classic(code));
}

void Session::openCatalogFileWithAccess(const QString& path, const CatalogAccess& access)
{
    ControlsLiveOff off(*this);
    const DecodedCatalogFile decoded = readFile(path, access);
    if (!decoded.codeMatches)
        throw Error(QStringLiteral("Файл \"%1\" не читается кодом, которым он был записан").arg(path));
    graftDecoded(path, decoded);
}

void Session::graftDecoded(const QString& path, const DecodedCatalogFile& decoded)
{
    try {
        readCatalogStream(catalog_, decoded.stream, StreamOrigin::File);
    } catch (const Error& error) {
        throw error.withContext(QStringLiteral("Файл каталога \"%1\" поврежден").arg(path));
    } catch (const std::bad_alloc&) {
        throw Error(QStringLiteral("Недостаточно памяти, чтобы прочитать файл \"%1\"").arg(path));
    }
    // The anchor shows the file's first element from now on.
    showElement();
}

void Session::replaceWithDecoded(const QString& path, const DecodedCatalogFile& decoded)
{
    // Kept until the new content is in, so that a damaged file costs nothing.
    // A copy shares every text and payload with the catalog, so it costs a
    // fraction of writing the whole stream, which is needed only to go back.
    const std::unique_ptr<const Catalog> previous = catalog_.detachedCopy();
    const bool wasModified = catalog_.isModified();
    const TreeNode* selected = catalog_.tree().selected();
    // Kept as an absolute index, since the restored tree has new nodes in the same order.
    const int selectedAt = selected ? catalog_.tree().absoluteIndex(selected) : -1;
    newEmptyCatalog();
    try {
        graftDecoded(path, decoded);
    } catch (const Error&) {
        newEmptyCatalog();
        // The saved copy goes back by writing it as a tree stream and reading that stream into the
        // emptied catalog.
        readCatalogStream(catalog_, writeCatalogStream(*previous, StreamRange::Tree));
        // newEmptyCatalog set the mark, and it is cleared only if it was clear before the failed
        // read.
        if (!wasModified)
            catalog_.clearModified();
        // The same tree again: the user stays on the element they were on.
        if (TreeNode* again = selectedAt >= 0 ? catalog_.tree().nodeAtAbsoluteIndex(selectedAt) : nullptr)
            catalog_.tree().select(again);
        showElement();
        throw;
    }
    showElement();
}

bool Session::replaceCatalogWithFile(const QString& path, std::function<void()> later, std::function<void()> before)
{
    ControlsLiveOff off(*this);
    const DecodedCatalogFile decoded = readFile(path, access_);
    if (!decoded.codeMatches) {
        // Node 0 marks the waiting file as a replacement, kept without a givenUp callback.
        waitForCode({path, 0, std::move(later), {}, std::move(before)});
        return false;
    }
    if (before)
        before();
    replaceWithDecoded(path, decoded);
    // Always taken as the whole catalog, so the file's format and code become the catalog's
    // access.
    adoptAccessOf(decoded, true, access_.code());
    return true;
}

void Session::replaceCatalogWithFileWithCode(const QString& path, const QString& code)
{
    replaceCatalogWithFileWithAccess(path, CatalogAccess::classic(code));
}

void Session::replaceCatalogWithFileWithAccess(const QString& path, const CatalogAccess& access)
{
    ControlsLiveOff off(*this);
    const DecodedCatalogFile decoded = readFile(path, access);
    if (!decoded.codeMatches)
        throw Error(QStringLiteral("Файл \"%1\" не читается кодом, которым он был записан").arg(path));
    // Unlike replaceCatalogWithFile, no access is adopted here, so the catalog keeps the access it
    // had.
    replaceWithDecoded(path, decoded);
}

void Session::replaceCatalogWithStream(const QString& origin, const QByteArray& stream)
{
    ControlsLiveOff off(*this);
    DecodedCatalogFile decoded;
    decoded.codeMatches = true;
    decoded.stream = stream;
    replaceWithDecoded(origin, decoded);
}

QString Session::fileWaitingForCode() const
{
    return waiting_.empty() ? QString() : waiting_.front().path;
}

void Session::waitForCode(WaitingFile waiting)
{
    waiting_.push_back(std::move(waiting));
    // Files opened together wait their turn behind the one being asked for;
    // the prompt is raised again all the same, in case something else took
    // its place meanwhile.
    if (waiting_.size() == 1)
        codePromptMessage_.clear();
    host_.requestAccessCode();
}

void Session::askForNextCode()
{
    // Cleared so that the next file's prompt opens without the wrong-code message.
    codePromptMessage_.clear();
    if (!waiting_.empty())
        host_.requestAccessCode();
}

bool Session::retryWithCode(const QString& given)
{
    if (waiting_.empty())
        return false;
    // An empty entry reads with the default code, as setAccessCode does.
    const QString code = given.isEmpty() ? paths::defaultAccessCode() : given;
    DecodedCatalogFile decoded;
    {
        ControlsLiveOff off(*this);
        try {
            decoded = readFile(waiting_.front().path, CatalogAccess::classic(code));
        } catch (const Error&) {
            // The file went away or was damaged meanwhile: it is given up.
            cancelCodePrompt();
            throw;
        }
    }
    // The file stays at the front, and the host is asked again, now with the message.
    if (!decoded.codeMatches) {
        codePromptMessage_ = kWrongCodeMessage;
        host_.requestAccessCode();
        return false;
    }
    // Taken off the queue before any graft, so a throw below does not leave it waiting.
    WaitingFile waiting = std::move(waiting_.front());
    waiting_.pop_front();
    // Whatever happens below, the next file's prompt comes after it.
    struct NextPrompt
    {
        Session& session;
        // Runs on every exit from here on, including the return for a vanished node and any
        // rethrown Error.
        ~NextPrompt() { session.askForNextCode(); }
    } next{*this};

    CatalogTree& tree = catalog_.tree();
    bool whole = true;
    if (waiting.node == 0) {
        ControlsLiveOff off(*this);
        if (waiting.before)
            waiting.before();
        replaceWithDecoded(waiting.path, decoded);
    } else {
        // The node may have been deleted while the prompt was open.
        TreeNode* target = tree.findBySerial(waiting.node);
        if (!target) {
            host_.showWarning(QStringLiteral("Элемент, на место которого открывался файл \"%1\", удален. Файл не "
                                             "открыт.")
                                  .arg(waiting.path));
            if (waiting.givenUp)
                waiting.givenUp();
            return false;
        }
        if (waiting.before)
            waiting.before();
        TreeNode* selected = tree.selected();
        const quint64 selectedSerial = selected ? selected->serial() : 0;
        // The graft goes onto the node the file was opened for, not onto the current selection.
        tree.select(target);
        whole = tree.nodeCount() <= 1;
        {
            ControlsLiveOff off(*this);
            try {
                graftDecoded(waiting.path, decoded);
            } catch (const Error&) {
                // The user's selection is put back before the Error goes on.
                if (TreeNode* node = tree.findBySerial(selectedSerial))
                    tree.select(node);
                throw;
            }
        }
        // The user's selection stays where the user put it meanwhile.
        if (TreeNode* node = tree.findBySerial(selectedSerial))
            tree.select(node);
        showElement();
    }
    // The code is passed as typed, so an empty entry reaches setAccessCode, which takes it as the
    // default code.
    adoptAccessOf(decoded, whole, given);
    if (waiting.later)
        waiting.later();
    return true;
}

void Session::cancelCodePrompt()
{
    if (waiting_.empty())
        return;
    WaitingFile waiting = std::move(waiting_.front());
    waiting_.pop_front();
    if (waiting.givenUp)
        waiting.givenUp();
    askForNextCode();
}

} // namespace corvane
