#include "attachment_window.h"

#include "shared_opacity_bar.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

namespace corvane {

AttachmentWindow::AttachmentWindow(Session& session, WindowOpacity& opacity, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool), session_(session), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Просмотр вложений"));

    toolbar_ = new QWidget(this);
    toolbar_->setObjectName(QStringLiteral("Panel1"));
    toolbar_->setFixedHeight(40);
    toolbarLayout_ = new QHBoxLayout(toolbar_);
    toolbarLayout_->setContentsMargins(6, 2, 6, 2);
    toolbarLayout_->addStretch(1);
    opacityBar_ = createSharedOpacityBar(opacity, this, toolbar_, QStringLiteral("TrackBar1"));
    toolbarLayout_->addWidget(opacityBar_);

    panelArea_ = new QWidget(this);
    panelArea_->setObjectName(QStringLiteral("panelArea"));
    panelLayout_ = new QVBoxLayout(panelArea_);
    panelLayout_->setContentsMargins(6, 6, 6, 6);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(panelArea_, 1);
    resize(480, 360);
}

void AttachmentWindow::present()
{
    if (!isVisible() && mainWindow_) {
        QRect frame = frameGeometry();
        frame.moveCenter(mainWindow_->frameGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

} // namespace corvane
