// A masked code field with its caption above it, as the access code panels
// show them: every character appears as "*".
#pragma once

class QGridLayout;
class QLineEdit;
class QString;
class QWidget;

namespace corvane {

// Adds the caption and the field as rows row and row + 1 of layout.
QLineEdit* addCodeField(QGridLayout* layout, int row, const QString& objectName, const QString& caption,
                        QWidget* parent);

} // namespace corvane
