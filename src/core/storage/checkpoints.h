// Checkpoints and undo snapshots: whole-catalog copies in the work folder.
// Dated checkpoints are made after every open and whole save and on demand,
// and are never deleted; numbered undo snapshots are made before each
// destructive command and restored newest first by "Отмена".
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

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

    // Saves the whole catalog as a dated checkpoint; returns its path.
    QString makeCheckpoint();
    // "Создать контрольную точку": a checkpoint and the message that says so.
    void makeCheckpointAndTell();

    void saveUndoSnapshot();
    int snapshotCount() const { return counter_; }
    bool canUndo() const { return counter_ > 0; }
    // Replaces the catalog with the newest snapshot and steps the counter
    // back. The file name stays.
    void undo();

    // "Восстановить из контрольной точки": asks for a checkpoint file and
    // replaces the catalog with it. Returns false when the user cancelled.
    bool restoreFromCheckpoint();

signals:
    void undoAvailableChanged(bool available);

private:
    void setCounter(int counter);

    Session& session_;
    int counter_ = 0;
};

} // namespace corvane
