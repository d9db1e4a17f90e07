// DialogButtons: the "Ok" and "Отмена" row that closes most panels of the
// operations window, right-aligned, "Ok" the default button.
#pragma once

class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

namespace corvane {

struct DialogButtons
{
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* row = nullptr;

    // The buttons are children of parent and carry the given object names.
    // okIsDefault is false where Enter belongs to a field of the panel.
    static DialogButtons make(QWidget* parent, const QString& okName, const QString& cancelName,
                              bool okIsDefault = true);
    // A single "Ok" (named okButton, the default button) centred in its row,
    // as the message and question panels close.
    static QHBoxLayout* centredOkRow(QPushButton* ok);
};

} // namespace corvane
