// FileAttachmentPanel: how the attachment window shows a file ('F') or an
// image ('I'). Group1 shows a file: the icon of its type (Image2, a click
// opens a copy outside the program), its title, size line and extension,
// with "Открыть", "Сохранить", "Обновить файл" and "Отмена". Im shows the
// picture of an image attachment, scaled down to fit when it is larger than
// the window. The panel only shows AttachmentWindowState; its buttons are
// requests the window passes to the core.
#pragma once

#include <QImage>
#include <QWidget>

class QGroupBox;
class QLabel;
class QToolButton;

namespace corvane {

class AttachmentWindowState;

class FileAttachmentPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FileAttachmentPanel(QWidget* parent = nullptr);

    // Group1 for a file, Im for an image.
    void showState(const AttachmentWindowState& state);
    // StaticText1 follows the name line.
    void showName(const QString& name);

    // The icon of a file type, 35 by 35 pixels on white in a 75 by 75 picture.
    static QPixmap typeIcon(const QString& extension);

signals:
    void openOutsideRequested(); // SpeedButton16, Image2
    void saveRequested();        // SpeedButton18
    void updateRequested();      // SpeedButton51
    void cancelRequested();      // SpeedButton17

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPicture();

    QGroupBox* group_;    // Group1
    QLabel* icon_;        // Image2
    QLabel* title_;       // StaticText1
    QLabel* size_;        // StaticText2
    QLabel* extension_;   // StaticText3
    QToolButton* update_; // SpeedButton51
    QLabel* picture_;     // Im
    QImage image_;
    QString iconExtension_; // the extension whose icon Image2 shows
    bool iconShown_ = false;
};

} // namespace corvane
