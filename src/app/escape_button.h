// What Escape presses on a panel: its "Отмена" or, on a panel that only
// tells something, its one "Ok". Panels that offer a choice without a cancel
// button are left to the window, which closes as its frame's close button
// would.
#pragma once

class QAbstractButton;
class QWidget;

namespace corvane {

QAbstractButton* escapeButton(const QWidget* panel);

} // namespace corvane
