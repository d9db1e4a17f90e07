// NoteAttachmentPanel (Group2): notes ('R') and external links ('H') in the
// attachment window. StaticText5 heads the panel, Memo3 holds the note text
// or the address; "Ok" keeps a note, "Связать" makes a new external link,
// "Поиск" picks a file for its address and "Перейти" hands the address to
// the system shell. The insertion tool buttons put a date, a calculator
// result or a password into Memo3. Which buttons are shown is the core's
// AttachmentControls.
#pragma once

#include "text_tools.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace corvane {

class AttachmentWindowState;

class NoteAttachmentPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NoteAttachmentPanel(QWidget* parent = nullptr);

    void showState(const AttachmentWindowState& state);
    // StaticText5 follows what the user types into the name line.
    void nameEdited(const QString& name);
    // Memo3, the receiver of the insertion tools.
    QPlainTextEdit* text() const { return text_; }

signals:
    void textEdited(const QString& text);     // Memo3, with CR LF line ends
    void okRequested();                       // SpeedButton20
    void createLinkRequested();               // SpeedButton19
    void followRequested();                   // SpeedButton22
    void browseRequested();                   // SpeedButton12
    void cancelRequested();                   // SpeedButton21
    void toolRequested(TextTools::Tool tool); // SpeedButton48, 49, 50

private:
    QLabel* linkPicture_;  // Image4
    QLabel* notePicture_;  // Image5
    QLabel* caption_;      // StaticText5
    QPlainTextEdit* text_; // Memo3
    QToolButton* ok_;      // SpeedButton20
    QToolButton* create_;  // SpeedButton19
    QToolButton* follow_;  // SpeedButton22
    QToolButton* browse_;  // SpeedButton12
    QList<QToolButton*> tools_;
    bool filling_ = false;
};

} // namespace corvane
