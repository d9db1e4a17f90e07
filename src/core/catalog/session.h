// Session: the program's state around the open catalog — the current file
// name and the caption, the access code and the code prompt, ControlsLive,
// and the commands that open and save catalog files. The desktop shell shows
// this state and forwards user actions; tests and the command-line tool
// drive it directly.
#pragma once

#include "catalog.h"
#include "storage/catalog_file.h"
#include "storage/catalog_stream.h"

#include <QObject>
#include <QString>
#include <deque>
#include <functional>

namespace corvane {

class Host;

class Session : public QObject
{
    Q_OBJECT
public:
    static const QString kNewFileName;  // "Новый"
    static const QString kProgramTitle; // "Corvane 2.01"

    explicit Session(Host& host, QObject* parent = nullptr);

    Host& host() const { return host_; }
    Catalog& catalog() { return catalog_; }
    const Catalog& catalog() const { return catalog_; }

    // --- shell state ---------------------------------------------------
    const QString& currentFileName() const { return currentFileName_; }
    bool isNewFile() const { return currentFileName_ == kNewFileName; }
    // The file name without folder and extension; the name itself when that
    // leaves nothing.
    static QString displayName(const QString& fileName);
    QString caption() const;
    // The current file name becomes name; Modified is cleared.
    void setCurrentFile(const QString& name);

    // False while program code fills the window's controls from a record:
    // change handlers then write nothing back.
    bool controlsLive() const { return controlsLive_; }
    void setControlsLive(bool live) { controlsLive_ = live; }

    // Text of the status bar's second panel for the shown element.
    const QString& elementStatus() const { return elementStatus_; }

    // Shows the element of the selected node (the card comes with its own
    // component; here the status line and the node text follow the record).
    void showElement();

    // --- start-up ------------------------------------------------------
    // The start-up catalog: one root group "<Группа>" bound to a new record.
    void buildStartupCatalog();
    // A new empty catalog: the tree and the table are emptied and one root
    // group "<Группа...>" is created and shown. The file name stays.
    void newEmptyCatalog();
    // Opens the file named on the command line into the start-up catalog.
    // Throws Error for a file that cannot be read; nothing changes then.
    // A file that waits for its code changes nothing until it is read;
    // then the file name is set and later() runs. Returns false while the
    // file waits for its code.
    bool openCommandLineFile(const QString& path, std::function<void()> later = {});

    // --- access code ---------------------------------------------------
    // The classic code in force; for a protected catalog the default code
    // (its own code is not kept, only the key derived from it).
    const QString& accessCode() const { return access_.code(); }
    const CatalogAccess& access() const { return access_; }
    bool isProtected() const { return access_.isProtected(); }
    // An empty code means the default code. The catalog is written classic.
    void setAccessCode(const QString& code);
    // The key held so far is let go of (and wiped once no undo snapshot
    // needs it any more).
    void setAccess(CatalogAccess access);
    // No code of the user's is in force.
    bool hasDefaultCode() const;
    // Whether code is the code in force; for a protected catalog the key is
    // derived again and compared in constant time.
    bool isCurrentCode(const QString& code) const;

    enum class CodeChange { Accepted, ActiveCodeWrong, NewCodesDiffer };
    // The access code dialog's "Ok": checks the active code (only asked for
    // when a code of the user's is in force) and the repeated new code.
    // With protect, a non-empty new code is turned into a key with a fresh
    // salt and the catalog is written protected from then on; an empty new
    // code always means the classic default code.
    CodeChange changeAccessCode(const QString& activeCode, const QString& newCode, const QString& repeatedCode,
                                bool protect = false);

    // --- files ---------------------------------------------------------
    // Writes the range around the selected node into a catalog file with
    // the current code. Changes neither the file name nor Modified.
    void saveCatalogFile(const QString& path, StreamRange range);
    // Reads a catalog file onto the selected node and returns true. When the
    // code does not fit, nothing changes at all (not even the code): the
    // file joins the files waiting for a code together with the selected
    // node, the host is asked for a code, and false is returned. When the
    // right code comes later the file is grafted onto that node (not onto
    // whatever is selected then) and later() runs; when the user gives up,
    // given_up() runs. Throws Error for a missing, unreadable or damaged
    // file; nothing changes then. before() runs just before the content goes
    // in, now or once the code has come, and never for a file given up.
    bool openCatalogFile(const QString& path, std::function<void()> later = {}, std::function<void()> givenUp = {},
                         std::function<void()> before = {});
    // Reads a file of the program's own (a template, an undo snapshot) with
    // the code it was written with; any other outcome is an Error.
    void openCatalogFileWithCode(const QString& path, const QString& code);
    void openCatalogFileWithAccess(const QString& path, const CatalogAccess& access);
    // A new empty catalog with the file's content on its root (undo, restoring
    // a checkpoint, opening a catalog in place of the current one). The file
    // is read before anything is cleared, and a damaged file leaves the
    // catalog as it was. The file name stays. A file that waits for its code
    // replaces the catalog only when the code comes; false is returned then
    // and later() runs once it is in; before() runs just before the catalog
    // is replaced, now or then.
    bool replaceCatalogWithFile(const QString& path, std::function<void()> later = {},
                                std::function<void()> before = {});
    // The same for a file of the program's own, read with its code.
    void replaceCatalogWithFileWithCode(const QString& path, const QString& code);
    void replaceCatalogWithFileWithAccess(const QString& path, const CatalogAccess& access);
    // The same for a catalog stream the program holds in memory (an undo
    // snapshot whose file is not written yet); origin names it in errors.
    void replaceCatalogWithStream(const QString& origin, const QByteArray& stream);

    // The file the code prompt asks for, empty when none.
    QString fileWaitingForCode() const;
    // Why the prompt is shown again: empty the first time, a message after a
    // code that did not open the file.
    const QString& codePromptMessage() const { return codePromptMessage_; }
    // The code prompt's "Ok": the file is read with the code (the default
    // code when empty). Only a read that succeeds makes the code the current
    // one; a wrong code keeps the file waiting and asks again with a
    // message. Returns true when the file was grafted.
    bool retryWithCode(const QString& code);
    // The code prompt's "Отмена": the file stays unopened and everything stays
    // as it was before the open.
    void cancelCodePrompt();

    static const QString kWrongCodeMessage;

signals:
    void captionChanged(const QString& caption);
    void elementStatusChanged(const QString& text);
    // The selected element was shown anew (record index, 0 for none).
    void elementShown(int record);
    // The catalog is about to be emptied (a new, opened or restored one
    // takes its place): record indexes lose their meaning.
    void catalogClearing();

private:
    struct WaitingFile
    {
        QString path;
        quint64 node = 0; // where the file goes; 0: it replaces the catalog
        std::function<void()> later;
        std::function<void()> givenUp;
        std::function<void()> before;
    };

    DecodedCatalogFile readFile(const QString& path, const CatalogAccess& access);
    // After a file of the user's was read: a protected file makes the
    // catalog protected with its key; a file that became the whole catalog
    // brings its format (and a classic one the code that opened it); a
    // file merged into a larger catalog never turns protection off.
    void adoptAccessOf(const DecodedCatalogFile& decoded, bool wholeCatalog, const QString& classicCode);
    void graftDecoded(const QString& path, const DecodedCatalogFile& decoded);
    void replaceWithDecoded(const QString& path, const DecodedCatalogFile& decoded);
    void waitForCode(WaitingFile waiting);
    void askForNextCode();

    Host& host_;
    Catalog catalog_;
    QString currentFileName_;
    CatalogAccess access_;
    std::deque<WaitingFile> waiting_;
    QString codePromptMessage_;
    QString elementStatus_;
    bool controlsLive_ = true;
};

// Sets ControlsLive to false for a scope and restores it afterwards.
class ControlsLiveOff
{
public:
    explicit ControlsLiveOff(Session& session) : session_(session), was_(session.controlsLive())
    {
        session_.setControlsLive(false);
    }
    ~ControlsLiveOff() { session_.setControlsLive(was_); }
    ControlsLiveOff(const ControlsLiveOff&) = delete;
    ControlsLiveOff& operator=(const ControlsLiveOff&) = delete;

private:
    Session& session_;
    bool was_;
};

} // namespace corvane
