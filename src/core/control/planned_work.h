// PlannedWork: the planned work kind ('W') — a title, a state of four, a
// start and a planned end date, a description and a control journal, kept
// as five payload strings. It holds what the work panel (Panel7 of the
// attachment window) shows and stores it; operation(code) is the kind's
// single entry point (WorkOperation), a thin dispatcher over the named
// methods below.
//
// API for the panels:
//   - newWork() (1, MenuItem104), create() (2), the list viewer (3),
//     saveListed() (4), openFromView() (5, a click in the works view),
//     saveViewed() (6), the view (8), reportLines (33); ok() runs the
//     pending OkOperation ("Ok", SpeedButton42).
//   - state() / setState() (RadioGroup1), start(), end() (LabeledEdit4/5,
//     written only through the date tool), description() / setDescription()
//     (Memo9), journal() (Memo10), note() / setNote() (LabeledEdit6),
//     goToVisible() (SpeedButton43 "Перейти"), goToOwner().
//   - signal changed(): anything shown changed.
// Cancelling is AttachmentWindowState::close().
#pragma once

#include "text/insertion_target.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace corvane {

class AttachmentList;
class AttachmentWindowState;
class ControlRecords;
class Session;
class TextInserter;
class WorksView;
struct Tos;

class PlannedWork : public QObject
{
    Q_OBJECT
public:
    enum Operation {
        OpenNew = 1,
        Create = 2,
        OpenListed = 3,
        SaveListed = 4,
        OpenViewed = 5,
        SaveViewed = 6,
        ShowView = 8,
        Report = 33,
    };

    static const QString kTitlePlaceholder; // "< Наименование работы >"
    static const QString kStatus;           // "Приложение-описание работы"
    static const QStringList kStates; // "Выполняется", "Завершена", "Отложена", "Отменена"
    static constexpr int kListImage = 51;

    PlannedWork(Session& session, AttachmentList& list, AttachmentWindowState& window, ControlRecords& records,
                WorksView& view, TextInserter& inserter, QObject* parent = nullptr);

    // WorkOperation. lines receives the report lines of code 33.
    void operation(int code, QStringList* lines = nullptr);
    // "Ok": the pending operation.
    void ok();

    // --- what the panel shows ---------------------------------------------------
    int state() const { return state_; }
    const QString& start() const { return start_; }
    const QString& end() const { return end_; }
    const QString& description() const { return description_; }
    const QString& journal() const { return journal_; }
    const QString& note() const { return note_; }
    bool goToVisible() const { return goTo_; }

    // --- edits from the panel -------------------------------------------------------
    void setState(int state);
    // The user's edits: lost if the window shows something else unsaved.
    void setDescription(const QString& text);
    void setNote(const QString& text);

    // --- commands --------------------------------------------------------------------
    void newWork();
    // Returns the new record, 0 when nothing was created.
    int create();
    // The saves return the record stored, 0 when nothing was stored.
    int saveListed();
    void openFromView();
    int saveViewed();
    // "Перейти": GoToOwner; returns whether it went.
    bool goToOwner();

    // --- rules -------------------------------------------------------------------------
    struct Content
    {
        int state = 0;
        QString start;
        QString end;
        QString description;
        QString journal;
    };
    // Throws Error when the payload holds fewer than five strings or the
    // state is not 0 to 3.
    static Content read(const Tos& record);
    static QByteArray payload(const Content& content);
    static QString stateName(int state);
    // The lines of the work's text file and report; a pure function of the
    // record, so asking never disturbs what the panel shows.
    static QStringList reportLines(const Tos& record);

signals:
    void changed();

private:
    void showListed(int record);
    void fill(const Content& content);
    int save(int record);
    QString journalLine(const QString& event) const;
    void takeInsertion(InsertionTarget target, const QString& text, InsertionMode mode);

    Session& session_;
    AttachmentList& list_;
    AttachmentWindowState& window_;
    ControlRecords& records_;
    WorksView& view_;
    int state_ = 0;
    QString start_;
    QString end_;
    QString description_;
    QString journal_;
    QString note_;
    bool goTo_ = false;
};

} // namespace corvane
