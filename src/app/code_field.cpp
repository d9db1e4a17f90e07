/*
 * Adds one masked code row to a grid: a password-mode line edit with its mask set by style sheet,
 * and a caption placed above it in column 0.
 */
#include "code_field.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace corvane {

QLineEdit* addCodeField(QGridLayout* layout, int row, const QString& objectName, const QString& caption,
                        QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    field->setMinimumWidth(260);
    // Codes are not text to be picked up elsewhere.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    auto* label = new QLabel(caption, parent);
    // The buddy lets the caption's mnemonic move focus into the field.
    label->setBuddy(field);
    layout->addWidget(label, row, 0);
    layout->addWidget(field, row + 1, 0);
    return field;
}

} // namespace corvane
