// The one exception type of the core: a command that fails throws it with a
// message that says what failed, on which file and where. The shell catches it
// at the command boundary and shows the error box.
#pragma once

#include <QString>
#include <stdexcept>

namespace corvane {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }

    // The same error with context in front: "Ошибка чтения каталога: <inner>".
    Error withContext(const QString& context) const { return Error(context + ": " + message_); }

private:
    QString message_;
};

} // namespace corvane
