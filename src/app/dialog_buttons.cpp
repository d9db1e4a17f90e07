/*
 * Builds the button rows that close the operations window's panels: make returns the Ok and cancel
 * buttons together with their row, and centredOkRow wraps one given button in a row of its own.
 */
#include "dialog_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace corvane {

DialogButtons DialogButtons::make(QWidget* parent, const QString& okName, const QString& cancelName, bool okIsDefault)
{
    DialogButtons buttons;
    buttons.ok = new QPushButton(QStringLiteral("Ok"), parent);
    buttons.ok->setObjectName(okName);
    buttons.ok->setDefault(okIsDefault);
    buttons.cancel = new QPushButton(QStringLiteral("Отмена"), parent);
    buttons.cancel->setObjectName(cancelName);
    buttons.row = new QHBoxLayout;
    // The leading stretch pushes both buttons to the right edge, with Ok before the cancel button.
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}

QHBoxLayout* DialogButtons::centredOkRow(QPushButton* ok)
{
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    ok->setMinimumWidth(90);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addStretch();
    return row;
}

} // namespace corvane
