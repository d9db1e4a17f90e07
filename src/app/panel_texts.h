// The program's texts break lines with CR LF; Qt's labels want a bare LF.
#pragma once

#include <QString>

namespace corvane {

inline QString displayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace corvane
