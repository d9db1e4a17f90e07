/*
 * Turns file failures into short Russian phrases for error messages. The overload that takes a
 * bare error code maps each enum value to a fixed phrase. The overload that takes a file first
 * tries to explain an open or unspecified error from what the path shows, and only then falls back
 * to the code's phrase.
 */
#include "file_errors.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

QString fileErrorText(QFileDevice::FileError error)
{
    // UnspecifiedError, and any value not listed here, leaves the switch and gets the generic
    // phrase below.
    switch (error) {
    case QFileDevice::NoError:
        return QStringLiteral("ошибок нет");
    case QFileDevice::ReadError:
        return QStringLiteral("ошибка чтения");
    case QFileDevice::WriteError:
        return QStringLiteral("ошибка записи (возможно, диск заполнен или защищен от записи)");
    case QFileDevice::FatalError:
        return QStringLiteral("неустранимая ошибка файловой системы");
    case QFileDevice::ResourceError:
        return QStringLiteral("недостаточно ресурсов системы (память, место на диске или открытые файлы)");
    case QFileDevice::OpenError:
        return QStringLiteral("файл не удалось открыть (нет доступа, файл занят или папки нет)");
    case QFileDevice::AbortError:
        return QStringLiteral("операция прервана");
    case QFileDevice::TimeOutError:
        return QStringLiteral("истекло время ожидания");
    case QFileDevice::RemoveError:
        return QStringLiteral("файл не удалось удалить");
    case QFileDevice::RenameError:
        return QStringLiteral("файл не удалось переименовать или заменить");
    case QFileDevice::PositionError:
        return QStringLiteral("ошибка позиционирования в файле");
    case QFileDevice::ResizeError:
        return QStringLiteral("не удалось изменить размер файла");
    case QFileDevice::PermissionsError:
        return QStringLiteral("нет прав доступа к файлу");
    case QFileDevice::CopyError:
        return QStringLiteral("файл не удалось скопировать");
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QStringLiteral("неизвестная ошибка файловой системы");
}

QString fileErrorText(const QFileDevice& file)
{
    const QFileInfo info(file.fileName());
    // The order of the checks matters, because info.exists() is false both for a missing folder
    // and for a missing file. For "/none/a.txt" with no "/none", the first check answers "папка не
    // существует", not "файл не найден".
    if (file.error() == QFileDevice::OpenError || file.error() == QFileDevice::UnspecifiedError) {
        // Open errors are the common ones; the path usually tells which.
        if (!info.dir().exists())
            return QStringLiteral("папка не существует");
        if (info.isDir())
            return QStringLiteral("это папка, а не файл");
        // These checks do not look at the mode the file was opened in. An existing file that can
        // be read but not written always gets the write-protection phrase.
        if (info.exists() && !info.isReadable())
            return QStringLiteral("нет прав на чтение файла");
        if (info.exists() && !info.isWritable())
            return QStringLiteral("файл защищен от записи");
        // For a file that is not there yet, the parent folder decides whether the problem is
        // creating it rather than finding it.
        if (!info.exists() && !QFileInfo(info.absolutePath()).isWritable())
            return QStringLiteral("нет прав на запись в папку");
        if (!info.exists())
            return QStringLiteral("файл не найден");
    }
    // Any other error, or an open error the path does not explain, gets the phrase for its code.
    return fileErrorText(file.error());
}

} // namespace corvane
