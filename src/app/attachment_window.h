// AttachmentWindow (TForm2, "Просмотр вложений"): shows one attachment at a
// time. The attachment panels arrive with the attachment components; this
// window already carries its toolbar area and its transparency bar.
#pragma once

#include <QWidget>

namespace corvane {

class Session;
class WindowOpacity;

class AttachmentWindow : public QWidget
{
    Q_OBJECT
public:
    AttachmentWindow(Session& session, WindowOpacity& opacity, QWidget* mainWindow);
};

} // namespace corvane
