/*
 * Sends every message of CliHost to standard error as one line in the local 8-bit encoding.
 * Confirmations are answered with the --allow-files setting, and a refusal is explained on that
 * same stream.
 */
#include "cli_host.h"

#include <cstdio>

namespace corvane {

namespace {
void printLine(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
} // namespace

QDateTime CliHost::now() const
{
    return QDateTime::currentDateTime();
}

void CliHost::showInformation(const QString& text)
{
    printLine(text);
}

void CliHost::showWarning(const QString& text)
{
    printLine(text);
}

void CliHost::showError(const QString& text)
{
    printLine(text);
}

void CliHost::showStandardMessage(const QString& text)
{
    printLine(text);
}

// The second argument is ignored; only a refusal is printed, while an allowed action goes through
// silently.
bool CliHost::confirm(const QString& text, const QString&)
{
    if (!allowActions_)
        printLine(text + QStringLiteral(" — отказано (разрешает ключ --allow-files)"));
    return allowActions_;
}

} // namespace corvane
