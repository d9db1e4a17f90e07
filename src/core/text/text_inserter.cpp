/*
 * Puts every inserted text on the clipboard, then lets the run's insertion target decide between a
 * paste request and a clipboard-only status message.
 */
#include "text_inserter.h"

#include "platform/host.h"

namespace corvane {

const QString TextInserter::kOnClipboardOnly =
    QStringLiteral("Текст помещен в буфер обмена: поле для вставки не выбрано. Вставьте его клавишами Ctrl+V");

TextInserter::TextInserter(Host& host, QObject* parent) : QObject(parent), host_(host) {}

void TextInserter::insertText(const QString& text)
{
    host_.setClipboardText(text);
    const InsertionTarget target = target_;
    const InsertionMode mode = insertionMode(target);
    // A target whose mode is Nothing gets no paste request and no textInserted signal.
    if (mode == InsertionMode::Nothing) {
        emit keptOnClipboard(kOnClipboardOnly);
        return;
    }
    emit pasteRequested(target, text, mode);
    emit textInserted(target);
}

} // namespace corvane
