// Qt's own texts (the buttons of the file dialogs and message boxes, the
// context menus of text fields) in Russian, like the rest of the program.
#pragma once

#include <QString>
#include <memory>

class QTranslator;

namespace corvane {

// Loads qtbase_ru from folder (by default the folder Qt keeps its
// translations in) and installs it into the application. Returns the
// installed translator, which removes itself when destroyed, or nothing when
// the file is missing or unreadable: the program then runs with Qt's English
// texts.
std::unique_ptr<QTranslator> installQtTranslations(const QString& folder = QString());

} // namespace corvane
