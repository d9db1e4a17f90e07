#include "catalog_lifecycle.h"

#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "checkpoints.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <memory>

namespace corvane {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

FileDialogOptions openDialog()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Выбор файла");
    options.filter = QStringLiteral("Данные Corvane (*.crvn)");
    return options;
}

FileDialogOptions saveDialog()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Сохранение файла");
    options.filter = QStringLiteral("Данные Corvane (*.crvn)");
    options.defaultSuffix = QStringLiteral("crvn");
    return options;
}

bool isCatalogFileName(const QString& path)
{
    return QFileInfo(path).suffix().toLower() == QStringLiteral("crvn");
}

} // namespace

CatalogLifecycle::CatalogLifecycle(Session& session, Checkpoints& checkpoints, TreeEditor& editor, QObject* parent)
    : QObject(parent), session_(session), checkpoints_(checkpoints), editor_(editor)
{}

const std::vector<CatalogTemplate>& CatalogLifecycle::templates()
{
    static const std::vector<CatalogTemplate> list = {
        {QStringLiteral("База личных контактов"), 1},
        {QStringLiteral("Регистрация участников мероприятия"), 2},
        {QStringLiteral("Структура организации "), 3},
        {QStringLiteral("Контроль договоров"), 4},
        {QStringLiteral("Контроль клиентов"), 15},
        {QStringLiteral("Контроль проектов"), 5},
        {QStringLiteral("Виртуальная пропускная система"), 6},
        {QStringLiteral("Виртуальная визитная карточка"), 16},
        {QStringLiteral("Распределение клиентов по группам"), 7},
        {QStringLiteral("Распределение клиентов по местам"), 8},
        {QStringLiteral("Контроль записи на прием"), 9},
        {QStringLiteral("Библиотечный каталог"), 10},
        {QStringLiteral("Досье (индивидуальные карты)"), 11},
        {QStringLiteral("Медицинские карты"), 12},
        {QStringLiteral("Пользователи корпоративной сети"), 13},
        {QStringLiteral("Генеалогическое дерево семьи"), 14},
    };
    return list;
}

QString CatalogLifecycle::templatePath(int number)
{
    return paths::dataFile(QStringLiteral("base/sb_%1.crvn").arg(number));
}

QString CatalogLifecycle::changedQuestionText() const
{
    return QStringLiteral("Данные каталога ") + kCrLf + QLatin1Char('"') +
           Session::displayName(session_.currentFileName()) + QLatin1Char('"') + kCrLf +
           QStringLiteral("были изменены");
}

QString CatalogLifecycle::chooseFileToSave()
{
    Host& host = session_.host();
    const QString path = host.chooseFileToSave(saveDialog());
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path)) {
        Question question;
        question.panel = QStringLiteral("Panel24");
        question.text = QStringLiteral("Файл с таким именем: ") + kCrLf + QLatin1Char('"') +
                        Session::displayName(path) + QLatin1Char('"') + kCrLf + QStringLiteral("уже существует");
        question.items = {QStringLiteral("Перезаписать файл "), QStringLiteral("Отмена действия")};
        if (host.ask(question) != 0)
            return {};
    }
    return path;
}

void CatalogLifecycle::saveWholeCatalogAs(const QString& path)
{
    // The file name changes only once the file is written: a failed save
    // leaves the name and the modified mark as they were.
    session_.saveCatalogFile(path, StreamRange::Tree);
    session_.setCurrentFile(path);
    checkpoints_.makeCheckpoint();
}

bool CatalogLifecycle::askBeforeLosingChanges()
{
    // Saved edits change the catalog, which the question below is about.
    if (pendingEditsGuard_ && !pendingEditsGuard_())
        return false;
    if (!session_.catalog().isModified())
        return true;
    Question question;
    question.text = changedQuestionText();
    auto saveElsewhere = [this] {
        const QString path = chooseFileToSave();
        if (path.isEmpty())
            return false;
        saveWholeCatalogAs(path);
        return true;
    };
    if (!session_.isNewFile()) {
        question.panel = QStringLiteral("Panel23");
        question.items = {QStringLiteral("Сохранить измененные данные в этом же файле"),
                          QStringLiteral("Сохранить измененные данные в другом файле"),
                          QStringLiteral("Не сохранять измененные данные"), QStringLiteral("Отмена действия")};
        switch (session_.host().ask(question)) {
        case 0:
            session_.saveCatalogFile(session_.currentFileName(), StreamRange::Tree);
            checkpoints_.makeCheckpoint();
            return true;
        case 1:
            return saveElsewhere();
        case 2:
            return true;
        default:
            return false;
        }
    }
    question.panel = QStringLiteral("Panel22");
    question.items = {QStringLiteral("Сохранить измененные данные"), QStringLiteral("Не сохранять измененные данные"),
                      QStringLiteral("Отмена действия ")};
    switch (session_.host().ask(question)) {
    case 0:
        return saveElsewhere();
    case 1:
        return true;
    default:
        return false;
    }
}

void CatalogLifecycle::newCatalog()
{
    if (!askBeforeLosingChanges())
        return;
    session_.newEmptyCatalog();
    session_.setCurrentFile(Session::kNewFileName);
}

bool CatalogLifecycle::startTemplateCatalog()
{
    if (!askBeforeLosingChanges())
        return false;
    session_.newEmptyCatalog();
    session_.setCurrentFile(Session::kNewFileName);
    return true;
}

void CatalogLifecycle::openTemplate(int number)
{
    const QString path = templatePath(number);
    if (path.isEmpty())
        throw Error(QStringLiteral("Шаблон каталога \"sb_%1.crvn\" не найден (искали в: %2)")
                        .arg(number)
                        .arg(paths::dataFolderCandidates()));
    // Templates are written with the default code; the code in force is
    // never touched.
    session_.openCatalogFileWithCode(path, QString());
    session_.showElement();
}

bool CatalogLifecycle::openOffersMenu() const
{
    return session_.catalog().isModified() || session_.catalog().tree().nodeCount() > 1;
}

void CatalogLifecycle::openNewCatalog()
{
    if (!askBeforeLosingChanges())
        return;
    const QStringList files = session_.host().chooseFilesToOpen(openDialog());
    QStringList catalogs;
    for (const QString& file : files) {
        if (isCatalogFileName(file))
            catalogs << file;
    }
    // The first file is read before the catalog is cleared: a cancelled
    // dialog, a damaged file or a file waiting for its code leaves the
    // catalog, its name and its modified mark as they were until the file is
    // actually in.
    if (catalogs.isEmpty()) {
        if (!files.isEmpty()) {
            session_.newEmptyCatalog();
            session_.setCurrentFile(Session::kNewFileName);
        }
        return;
    }
    const QString first = catalogs.takeFirst();
    auto arrived = [this, first, rest = catalogs] {
        session_.setCurrentFile(rest.isEmpty() ? first : Session::kNewFileName);
        if (!rest.isEmpty()) {
            openCatalogFiles(rest, true);
            return;
        }
        session_.catalog().markModified();
        CatalogTree& tree = session_.catalog().tree();
        tree.select(tree.firstRoot());
        checkpoints_.makeCheckpoint();
        session_.showElement();
    };
    // The snapshot is taken when the file actually replaces the catalog: a
    // file given up at the code prompt leaves no snapshot to undo.
    if (session_.replaceCatalogWithFile(first, arrived, [this] { checkpoints_.saveUndoSnapshot(); }))
        arrived();
}

void CatalogLifecycle::openFiles()
{
    FileDialogOptions options = openDialog();
    const QStringList files = session_.host().chooseFilesToOpen(options);
    if (!files.isEmpty())
        openFiles(files);
}

void CatalogLifecycle::openFiles(const QStringList& files)
{
    QStringList catalogs;
    for (const QString& file : files) {
        if (isCatalogFileName(file))
            catalogs << file;
    }
    openCatalogFiles(catalogs, false);
}

void CatalogLifecycle::openCatalogFiles(const QStringList& catalogs, bool afterFirst)
{
    Catalog& catalog = session_.catalog();
    CatalogTree& tree = catalog.tree();
    const int remembered = tree.absoluteIndex(tree.selected());
    QString failure;
    bool changed = afterFirst;
    // One undo snapshot for the command, taken before its first change: a
    // node for a file, or a file's content going in (maybe only once its
    // code has been given). Files all skipped or given up take none. After
    // a first file that replaced the catalog, that one has been taken.
    auto snapshotTaken = std::make_shared<bool>(afterFirst);
    auto snapshot = [this, snapshotTaken] {
        if (*snapshotTaken)
            return;
        *snapshotTaken = true;
        checkpoints_.saveUndoSnapshot();
    };
    tree.beginUpdate();
    for (int i = 0; i < catalogs.size(); ++i) {
        const QString& file = catalogs[i];
        const bool ownNode = afterFirst || i > 0;
        // The name the catalog has once this file is in: a single file names
        // the catalog, several make it a new one.
        const QString name = ownNode || catalogs.size() > 1 ? Session::kNewFileName : file;
        TreeNode* added = nullptr;
        try {
            // Read the file before a node is made for it, so a bad file
            // leaves no trace in the tree.
            if (ownNode) {
                if (!QFileInfo(file).isReadable())
                    throw Error(QStringLiteral("Файл \"%1\" не найден или недоступен для чтения").arg(file));
                snapshot();
                added = editor_.addElement(kind::Group, TreeEditor::Place::CurrentLevel);
            }
            const quint64 addedSerial = added ? added->serial() : 0;
            auto arrived = [this, name] {
                session_.setCurrentFile(name);
                session_.catalog().markModified();
                checkpoints_.makeCheckpoint();
                session_.showElement();
            };
            // A file given up at the prompt takes its empty node with it,
            // unless the user has put something into it meanwhile.
            auto givenUp = [this, addedSerial] {
                CatalogTree& tree = session_.catalog().tree();
                TreeNode* node = addedSerial ? tree.findBySerial(addedSerial) : nullptr;
                if (!node || node->hasChildren())
                    return;
                const Tos& record = session_.catalog().recordOf(node);
                if (!record.name.startsWith(QLatin1Char('<')) || record.next != 0)
                    return;
                const bool wasModified = session_.catalog().isModified();
                TreeNode* selected = tree.selected();
                tree.remove(node);
                if (!tree.selected())
                    tree.select(selected == node ? tree.first() : selected);
                if (!wasModified)
                    session_.catalog().clearModified();
                session_.showElement();
            };
            changed = changed || added != nullptr;
            if (session_.openCatalogFile(file, arrived, givenUp, snapshot)) {
                changed = true;
                session_.setCurrentFile(name);
            }
        } catch (const Error& error) {
            if (added)
                tree.remove(added);
            failure = error.message();
            break;
        }
    }
    tree.endUpdate();
    // Nothing read and nothing added (a file waiting for its code) leaves
    // the catalog as it was: the mark and the checkpoint come with the file.
    if (changed)
        catalog.markModified();
    if (TreeNode* node = tree.nodeAtAbsoluteIndex(remembered))
        tree.select(node);
    if (changed)
        checkpoints_.makeCheckpoint();
    session_.showElement();
    if (!failure.isEmpty())
        throw Error(failure);
}

void CatalogLifecycle::openCommandLineFile(const QString& path)
{
    // A file waiting for its code is checkpointed when it comes in. The
    // window is usable while the checkpoint is written.
    if (session_.openCommandLineFile(path, [this] { checkpoints_.makeCheckpointBehind(); }))
        checkpoints_.makeCheckpointBehind();
}

void CatalogLifecycle::saveAll()
{
    if (!session_.isNewFile()) {
        saveWholeCatalogAs(session_.currentFileName());
        return;
    }
    saveAllAs();
}

void CatalogLifecycle::saveAllAs()
{
    const QString path = chooseFileToSave();
    if (!path.isEmpty())
        saveWholeCatalogAs(path);
}

void CatalogLifecycle::saveCurrentElement()
{
    const QString path = chooseFileToSave();
    if (!path.isEmpty())
        session_.saveCatalogFile(path, StreamRange::Node);
}

void CatalogLifecycle::saveBranch()
{
    if (!canSaveBranch())
        return;
    const QString path = chooseFileToSave();
    if (!path.isEmpty())
        session_.saveCatalogFile(path, StreamRange::Branch);
}

bool CatalogLifecycle::canSaveBranch() const
{
    const TreeNode* node = session_.catalog().tree().selected();
    return node && node->hasChildren();
}

} // namespace corvane
