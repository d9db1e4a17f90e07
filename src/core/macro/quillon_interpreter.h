// QuillonInterpreter: runs the catalog's own template language. A run reads
// a start text byte by byte; constructions "(address body)" write the body
// into the addressed record, references "[address]" stand for another
// record's text and expand in place (nested ones build addresses), and the
// command registers ON:MESSAGE, ON:CONTROL, ON:ADDR, ON:MY and ON:RUN act
// when written.
//
// All state of a run (the stack of records being read with their positions,
// the records on that stack, the accumulator, the bracket set) lives in the
// run itself: no record's own fields carry any of it, so nothing outside the
// run ever sees a half-read record. The tree's selection is not moved while
// addresses are resolved; the run selects MY once at its end and shows that
// element again.
//
// A record that a construction writes while it is still being read goes on
// being read as it was when its reading began; later references read the new
// content.
#pragma once

#include "run_budget.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace corvane {

class EventAlarms;
class Session;

struct RunOutcome
{
    bool failed = false;
    // The closing message as the host was given it.
    QString message;
};

class QuillonInterpreter
{
public:
    static const QString kNormalEnd;   // "Нормальное завершение процесса..."
    static const QString kErrorPrefix; // "Ошибка в конструкции: \r\n"
    // The address of the selected element's own text.
    static const QString kStartAddress; // "my"
    // What a run stopped from its message box (ON:MESSAGE) reports.
    static const QString kStoppedText; // "Процесс прерван пользователем"

    // alarms, when given, re-index their events after every run: a run may
    // write event attachments.
    explicit QuillonInterpreter(Session& session, EventAlarms* alarms = nullptr);

    const RunBudget& budget() const { return budget_; }
    void setBudget(const RunBudget& budget) { budget_ = budget; }

    // Called once per run, just before the run first changes what the
    // catalog file holds: the desktop keeps an undo snapshot there, so
    // "Отмена" takes back everything a macro wrote. A run that only reads,
    // or writes variables, registers and files, never calls it.
    void setBeforeChange(std::function<void()> hook) { beforeChange_ = std::move(hook); }

    // A run from the record at startAddress, then the process attachment
    // pendingProcess (0 for none). The closing message goes to the host.
    RunOutcome run(const QString& startAddress = kStartAddress, int pendingProcess = 0);
    // The same with a text of the caller's in place of a record.
    RunOutcome runText(const QByteArray& startText, int pendingProcess = 0);

private:
    class Run;
    RunOutcome execute(Run& run, const std::function<void()>& open);

    Session& session_;
    EventAlarms* alarms_;
    RunBudget budget_;
    std::function<void()> beforeChange_;
};

} // namespace corvane
