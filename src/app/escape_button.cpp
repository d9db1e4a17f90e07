#include "escape_button.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

namespace corvane {

QAbstractButton* escapeButton(const QWidget* panel)
{
    if (!panel)
        return nullptr;
    QList<QAbstractButton*> pressable;
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(panel->window()) || !button->isEnabled())
            continue;
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
            continue;
        const QString text = button->text().remove(QLatin1Char('&')).trimmed();
        if (text == QStringLiteral("Отмена"))
            return button;
        pressable << button;
    }
    // Pressing a lone button that does something ("Вставить", "Перейти")
    // is no cancel; a lone "Ok" only closes a message.
    if (pressable.size() == 1 &&
        pressable.constFirst()->text().remove(QLatin1Char('&')).trimmed() == QLatin1String("Ok"))
        return pressable.constFirst();
    return nullptr;
}

} // namespace corvane
