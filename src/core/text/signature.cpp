/*
 * Keeps the signature in a dedicated table record, converting between CR LF-terminated UTF-8 lines
 * in the payload and newline-joined lines for editing.
 */
#include "signature.h"

#include "catalog/element_table.h"

#include <QStringList>

namespace corvane {

int Signature::findRecord(ElementTable& table)
{
    for (int i = 1; i <= table.count(); ++i) {
        if (table[i].kind == kind::Signature)
            return i;
    }
    // With no signature record, a new one is made, so text() and store() always find a record.
    const int record = table.newElementRecord();
    table[record].kind = kind::Signature;
    table[record].payload = QByteArray();
    return record;
}

QString Signature::text(ElementTable& table)
{
    QString text = QString::fromUtf8(table[findRecord(table)].payload.value_or(QByteArray()));
    // The last line's CR LF ends it and opens no empty line after it.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void Signature::store(ElementTable& table, const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QByteArray payload;
    if (!lines.isEmpty()) {
        // Example: lines a and b are stored as a CR LF b CR LF, which text() reads back as a and b
        // joined by one newline; empty text stores an empty payload.
        for (const QString& line : lines.split(QLatin1Char('\n')))
            payload += line.toUtf8() + "\r\n";
    }
    table[findRecord(table)].payload = payload;
}

} // namespace corvane
