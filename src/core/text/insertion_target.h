// InsertionTarget: which edit control receives the next text a tool
// inserts. The numbers are those the program has always used; the window
// side maps each to its widget.
#pragma once

namespace corvane {

enum class InsertionTarget {
    None = 0,
    // The element name line of the main window (Memo1).
    NameLine = 1,
    // Any text field of the element card; the card is offered the tools
    // through its context menu, so the field the user is in receives them.
    CardField = 2,
    // The note text of the attachment window (Memo3).
    NoteText = 3,
    // The process text of the attachment window (Memo6).
    ProcessText = 4,
    // Start and planned end of a planned work (LabeledEdit4, LabeledEdit5).
    WorkStart = 11,
    WorkEnd = 12,
    // The start date of the planned events list (Edit3 of the operations window).
    EventsFrom = 13,
};

// How the receiving control takes the text.
enum class InsertionMode {
    Nothing,
    AtCaret,
    ReplaceAll,
};

constexpr InsertionMode insertionMode(InsertionTarget target)
{
    switch (target) {
    case InsertionTarget::NameLine:
    case InsertionTarget::CardField:
    case InsertionTarget::NoteText:
    case InsertionTarget::ProcessText:
        return InsertionMode::AtCaret;
    case InsertionTarget::WorkStart:
    case InsertionTarget::WorkEnd:
    case InsertionTarget::EventsFrom:
        return InsertionMode::ReplaceAll;
    case InsertionTarget::None:
        break;
    }
    return InsertionMode::Nothing;
}

} // namespace corvane
