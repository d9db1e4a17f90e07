// TextInserter: the one way a tool's result reaches the user's text. It
// keeps the current InsertionTarget for the whole run, puts the text on the
// clipboard and asks the window side to paste it into the receiving control.
#pragma once

#include "insertion_target.h"

#include <QObject>
#include <QString>

namespace corvane {

class Host;

class TextInserter : public QObject
{
    Q_OBJECT
public:
    // The status message when no control takes the text.
    static const QString kOnClipboardOnly;

    explicit TextInserter(Host& host, QObject* parent = nullptr);

    InsertionTarget target() const { return target_; }
    void setTarget(InsertionTarget target) { target_ = target; }

    // The clipboard's content is replaced by text in every case; a target
    // that takes text is then asked to paste it. With no such target the
    // user is told where the text went (keptOnClipboard).
    void insertText(const QString& text);

signals:
    // The receiving control of target takes text at its caret, or in place
    // of all it holds.
    void pasteRequested(InsertionTarget target, const QString& text, InsertionMode mode);
    // Emitted after the paste; the events list refreshes itself on it.
    void textInserted(InsertionTarget target);
    // No control took the text: it is on the clipboard only.
    void keptOnClipboard(const QString& message);

private:
    Host& host_;
    InsertionTarget target_ = InsertionTarget::None;
};

} // namespace corvane
