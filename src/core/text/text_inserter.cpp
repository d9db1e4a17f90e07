#include "text_inserter.h"

#include "platform/host.h"

namespace corvane {

TextInserter::TextInserter(Host& host, QObject* parent) : QObject(parent), host_(host) {}

void TextInserter::insertText(const QString& text)
{
    host_.setClipboardText(text);
    const InsertionTarget target = target_;
    const InsertionMode mode = insertionMode(target);
    if (mode == InsertionMode::Nothing)
        return;
    emit pasteRequested(target, text, mode);
    emit textInserted(target);
}

} // namespace corvane
