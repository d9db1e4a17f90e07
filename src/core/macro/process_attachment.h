// ProcessAttachment: the process kind ('G') — a Quillon text kept among an
// element's attachments and run after the selected element's own text. It
// holds what the process panel (Panel5 of the attachment window) shows and
// stores it; operation(code) is the kind's single entry point, a thin
// dispatcher over the named methods below.
//
// API for the panels:
//   - newProcess(): "Процесс (макрос)" of the attachment menu: a new empty
//     process titled kTitlePlaceholder, opened at once.
//   - the list viewer (3), save() (4, "Сохранить" and SpeedButton4),
//     saveAndRun() (5, "Выполнить!"), reportLines (33); ok() runs the pending
//     OkOperation.
//   - text() / setText() (Memo6, lines joined with CR LF), heading()
//     (StaticText8).
//   - signal changed(): anything shown changed.
// Cancelling is AttachmentWindowState::close().
#pragma once

#include "quillon_interpreter.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace corvane {

class AttachmentList;
class AttachmentWindowState;
class ControlRecords;
class Session;
struct Tos;

class ProcessAttachment : public QObject
{
    Q_OBJECT
public:
    enum Operation {
        OpenListed = 3,
        SaveListed = 4,
        SaveAndRun = 5,
        Report = 33,
    };

    static const QString kTitlePlaceholder; // "<Процесс...>"
    // The label above the text and the first report line.
    static const QString kHeading; // "Процесс, запускаемый после обработки основного текста"
    static const QString kStatus;
    static constexpr int kListImage = 49;

    ProcessAttachment(Session& session, AttachmentList& list, AttachmentWindowState& window, ControlRecords& records,
                      QuillonInterpreter& quillon, QObject* parent = nullptr);

    // ProcessOperation. lines receives the report lines of code 33.
    void operation(int code, QStringList* lines = nullptr);
    void ok();

    const QString& text() const { return text_; }
    // Memo6 as the user typed it; line breaks of any form.
    void setText(const QString& text);
    const QString& heading() const { return heading_; }

    // Returns the new record, 0 when there is no element to attach it to.
    int newProcess();
    // Stores the title and the text into the process that was opened; returns
    // it, 0 when nothing was stored (nothing open, or the process is gone).
    int save();
    // save(), then a run from the selected element's text with this process
    // after it. Nothing runs when nothing was stored.
    std::optional<RunOutcome> saveAndRun();

    // --- rules -------------------------------------------------------------------
    // The stored form of a text: every line followed by CR LF.
    static QByteArray payload(const QString& text);
    // What Memo6 shows of a stored text.
    static QString textOf(const Tos& record);
    // The lines of the process's text file and report; a pure function of
    // the record.
    static QStringList reportLines(const Tos& record);

signals:
    void changed();

private:
    void showListed(int record);

    Session& session_;
    AttachmentList& list_;
    AttachmentWindowState& window_;
    ControlRecords& records_;
    QuillonInterpreter& quillon_;
    QString text_;
    QString heading_;
};

} // namespace corvane
