// UnknownAttachmentPanel (Panel9): an attachment of a kind this version of
// the program does not know. It says so and offers "Отмена" only.
#pragma once

#include <QWidget>

namespace corvane {

class UnknownAttachmentPanel : public QWidget
{
    Q_OBJECT
public:
    explicit UnknownAttachmentPanel(QWidget* parent = nullptr);

signals:
    void cancelRequested(); // SpeedButton53
};

} // namespace corvane
