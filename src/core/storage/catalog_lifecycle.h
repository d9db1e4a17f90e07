// CatalogLifecycle: the commands that create, open, attach and save whole
// catalogs, and the questions asked before unsaved changes would be lost.
// Every save is atomic; a save that fails reports the error, leaves the old
// file whole and keeps the catalog marked modified.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace corvane {

class Checkpoints;
class Session;
class TreeEditor;
struct FileDialogOptions;

struct CatalogTemplate
{
    QString caption; // the item of the templates menu
    int number;      // the file "base/sb_<number>.crvn"
};

class CatalogLifecycle : public QObject
{
    Q_OBJECT
public:
    CatalogLifecycle(Session& session, Checkpoints& checkpoints, TreeEditor& editor, QObject* parent = nullptr);

    // The sixteen templates in the order of their menu.
    static const std::vector<CatalogTemplate>& templates();
    // The installed file of a template, empty when it is not installed.
    static QString templatePath(int number);

    // True when the caller may go on: nothing to lose, saved, or the user
    // chose not to save. False when the user cancelled or a save failed.
    bool askBeforeLosingChanges();
    // Asked first by askBeforeLosingChanges: edits not yet in the catalog
    // (the attachment window's) are settled; false calls the command off.
    void setPendingEditsGuard(std::function<bool()> guard) { pendingEditsGuard_ = std::move(guard); }

    // "Новый каталог ".
    void newCatalog();
    // "Новый каталог по шаблону ": true when the templates menu is to be shown.
    bool startTemplateCatalog();
    // A template item: its content lands on the root of the new catalog,
    // read with the default code; the code in force before stays in force.
    void openTemplate(int number);

    // "Открыть каталог" offers its menu when there is something to lose.
    bool openOffersMenu() const;
    // "Открытие нового каталога ".
    void openNewCatalog();
    // "Присоединение нового каталога к открытому" and the direct open.
    void openFiles();
    // The files chosen in the open dialog, in its order.
    void openFiles(const QStringList& files);
    // The first command-line argument.
    void openCommandLineFile(const QString& path);

    void saveAll();
    void saveAllAs();
    void saveCurrentElement();
    void saveBranch();
    bool canSaveBranch() const;

    // Closing the main window: true when the program may end.
    bool mayClose() { return askBeforeLosingChanges(); }

private:
    // Opens the files one after the other; with afterFirst (or for every
    // file but the first) each lands on a new node at the current level.
    void openCatalogFiles(const QStringList& catalogs, bool afterFirst);
    QString chooseFileToSave();
    void saveWholeCatalogAs(const QString& path);
    QString changedQuestionText() const;

    Session& session_;
    Checkpoints& checkpoints_;
    TreeEditor& editor_;
    std::function<bool()> pendingEditsGuard_;
};

} // namespace corvane
