// ParameterPanel (Panel4 of the attachment window): a parameter — its title,
// the value (Edit1), the journal of its changes (Memo5), the in-range or
// out-of-range picture (Image9, Image3), "Ok", "Отмена" and "Настройка",
// which opens ParameterSettingsPanel in the operations window. It shows
// ParameterAttachment's state and hands every edit back to it. Escape
// cancels.
#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;

namespace corvane {

class AttachmentWindowState;
class ParameterAttachment;
class Workspace;

class ParameterPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ParameterPanel(Workspace& workspace, QWidget* parent = nullptr);

    static QPixmap inRangePicture(int side);
    static QPixmap outOfRangePicture(int side);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void showName(const QString& name);

    Workspace& workspace_;
    ParameterAttachment& parameters_;
    AttachmentWindowState& window_;
    QLabel* title_;
    QLineEdit* value_;
    QPlainTextEdit* journal_;
    QLabel* inRange_;
    QLabel* outOfRange_;
    QPushButton* cancel_ = nullptr;
    bool filling_ = false;
};

} // namespace corvane
