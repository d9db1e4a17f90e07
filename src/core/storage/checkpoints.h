// Checkpoints and undo snapshots: whole-catalog copies in the work folder.
// Dated checkpoints are made after every open and whole save and on demand;
// every one of the last days is kept, and a limited number of older ones.
// Numbered undo snapshots are made before each destructive command and
// restored newest first by "Отмена".
#pragma once

#include "catalog_file.h"
#include "snapshot_writer.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace corvane {

class Session;

class Checkpoints : public QObject
{
    Q_OBJECT
public:
    explicit Checkpoints(Session& session, QObject* parent = nullptr);

    // Creates the work folder and the checkpoint folder (existing ones are fine).
    void prepareWorkFolders();

    // ".../checkpoints/2012/2012.03/2012.03.05/2012.03.05_14-07-09.crvn"
    static QString checkpointPath(const QString& checkpointFolder, const QDateTime& moment);
    // ".../back_3_copy.crvn"
    static QString snapshotPath(const QString& workFolder, int number);

    // How many checkpoints are kept: all of the last keepDays days, and of
    // the older ones the newest keepOlder. The settings
    // CORVANE_CHECKPOINT_DAYS and CORVANE_CHECKPOINT_KEEP (environment, else
    // QSettings "checkpoints/days" and "checkpoints/keep"); 14 and 50 when
    // unset or not a number of 0 or more.
    struct Retention
    {
        int keepDays = 14;
        int keepOlder = 50;
    };
    static Retention retention();
    // Deletes the checkpoints in the folder that the retention no longer
    // keeps, oldest first, and the dated folders left empty. Only files
    // named like checkpoints are touched, and the newest is always kept.
    // Returns how many were deleted.
    static int pruneCheckpoints(const QString& checkpointFolder, const QDateTime& now, Retention retention);

    // Saves the whole catalog as a dated checkpoint, then prunes the old
    // ones; returns its path.
    QString makeCheckpoint();
    // The same checkpoint taken as a copy in memory and written on a thread
    // of its own: after an open the file on disk already holds what the copy
    // would, so the window need not wait for a second whole-catalog write.
    // A failure is reported as a warning.
    void makeCheckpointBehind();
    // "Создать контрольную точку": a checkpoint and the message that says so.
    void makeCheckpointAndTell();

    // Takes a copy of the catalog in memory and returns; the snapshot file
    // is written behind the user's back. Only a work folder that cannot be
    // made stops the command here.
    void saveUndoSnapshot();
    int snapshotCount() const { return counter_; }
    bool canUndo() const { return counter_ > 0; }
    // Replaces the catalog with the newest snapshot and steps the counter
    // back. The file name stays. A snapshot whose file is not complete yet
    // (or could not be written) comes from its copy in memory. Nothing
    // happens when the pending edits guard says no.
    void undo();
    // Asked before undo or a restore replaces the catalog: edits not yet
    // stored elsewhere are settled; false leaves everything as it is.
    void setPendingEditsGuard(std::function<bool()> guard) { pendingEditsGuard_ = std::move(guard); }
    // Blocks until every snapshot asked for so far is in its file (or has
    // failed); the command-line tool and tests that look at the files use it.
    void waitForSnapshots()
    {
        checkpointWriter_.waitForAll();
        writer_.waitForAll();
    }
    SnapshotWriter& snapshotWriter() { return writer_; }

    // "Восстановить из контрольной точки": asks for a checkpoint file and
    // replaces the catalog with it, after an undo snapshot of what it held.
    // Returns false when the user cancelled (the guard's question included).
    bool restoreFromCheckpoint();

signals:
    void undoAvailableChanged(bool available);

private:
    void setCounter(int counter);

    Session& session_;
    std::function<bool()> pendingEditsGuard_;
    int counter_ = 0;
    // The access each snapshot was written with (index: number - 1): the
    // code may change between a snapshot and its undo. A protected one
    // holds the key, never the code.
    std::vector<CatalogAccess> snapshotCodes_;
    // Last members: destroyed first, so a write still running ends while
    // everything it may report to is alive.
    SnapshotWriter checkpointWriter_;
    SnapshotWriter writer_;
};

} // namespace corvane
