/*
 * Builds the panel through which the attachment window shows a file or an image, and keeps it in
 * step with AttachmentWindowState. showState switches between the file group and the picture
 * label. For an image it stores the picture and fits it to the label. For a file it fills the size
 * and extension lines, enables the update button from the state's controls, and redraws the type
 * icon only when the extension changes. An event filter turns a left click on the icon into the
 * open request and refits the picture whenever its label is resized; the buttons only emit
 * signals.
 */
#include "file_attachment_panel.h"

#include "cards/attachment_window_state.h"
#include "exchange/attachment_files.h"
#include "platform/paths.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The type icon is painted 35 pixels square, centred in a 75-pixel white picture at an offset of
// (75 - 35) / 2 = 20 on each side.
constexpr int kIconSide = 35;
constexpr int kIconPicture = 75;

QToolButton* textButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(96);
    return button;
}

} // namespace

FileAttachmentPanel::FileAttachmentPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fileAttachmentPanel"));

    group_ = new QGroupBox(this);
    group_->setObjectName(QStringLiteral("Group1"));
    icon_ = new QLabel(group_);
    icon_->setObjectName(QStringLiteral("Image2"));
    icon_->setFixedSize(kIconPicture, kIconPicture);
    icon_->setFrameShape(QFrame::Box);
    icon_->setCursor(Qt::PointingHandCursor);
    icon_->setToolTip(QStringLiteral("Открыть"));
    // The filter makes the icon label clickable; see eventFilter.
    icon_->installEventFilter(this);
    title_ = new QLabel(group_);
    title_->setObjectName(QStringLiteral("StaticText1"));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    size_ = new QLabel(group_);
    size_->setObjectName(QStringLiteral("StaticText2"));
    extension_ = new QLabel(group_);
    extension_->setObjectName(QStringLiteral("StaticText3"));
    extension_->setAlignment(Qt::AlignCenter);
    extension_->setFixedWidth(kIconPicture);

    QToolButton* open = textButton(group_, "SpeedButton16", QStringLiteral("Открыть"));
    QToolButton* save = textButton(group_, "SpeedButton18", QStringLiteral("Сохранить"));
    update_ = textButton(group_, "SpeedButton51", QStringLiteral("Обновить файл"));
    QToolButton* cancel = textButton(group_, "SpeedButton17", QStringLiteral("Отмена"));

    auto* iconColumn = new QVBoxLayout;
    iconColumn->addWidget(icon_);
    iconColumn->addWidget(extension_);
    iconColumn->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->addWidget(title_);
    texts->addWidget(size_);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addLayout(iconColumn);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(save);
    buttons->addWidget(update_);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto* groupLayout = new QVBoxLayout(group_);
    groupLayout->addLayout(top, 1);
    groupLayout->addLayout(buttons);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Im"));
    picture_->setAlignment(Qt::AlignCenter);
    // The picture follows the room it gets; it never asks for more.
    picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // With the Ignored policy the layout could shrink the label to nothing; this minimum keeps 120
    // by 90 pixels for the scaled picture.
    picture_->setMinimumSize(120, 90);
    // Resizes of the label are watched so the picture is scaled again to its new room.
    picture_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group_);
    layout->addWidget(picture_, 1);

    connect(open, &QToolButton::clicked, this, &FileAttachmentPanel::openOutsideRequested);
    connect(save, &QToolButton::clicked, this, &FileAttachmentPanel::saveRequested);
    connect(update_, &QToolButton::clicked, this, &FileAttachmentPanel::updateRequested);
    connect(cancel, &QToolButton::clicked, this, &FileAttachmentPanel::cancelRequested);
}

void FileAttachmentPanel::showState(const AttachmentWindowState& state)
{
    const bool image = state.panel() == AttachmentPanel::Image;
    group_->setVisible(!image);
    picture_->setVisible(image);
    if (image) {
        // The full image is kept so that each resize scales from the original, not from an earlier
        // smaller copy.
        image_ = state.picture();
        showPicture();
        return;
    }
    // Leaving image mode drops the kept picture, so later resize events of the hidden label skip
    // showPicture.
    image_ = QImage();
    picture_->clear();
    size_->setText(state.fileSizeLine());
    extension_->setText(state.fileExtensionLabel());
    update_->setEnabled(state.controls().updateFile);
    // Asking the system for an icon writes a file. It is therefore done only for the first file
    // shown or when the extension differs from the last one; a repeat of the same extension keeps
    // the existing pixmap.
    if (!iconShown_ || iconExtension_ != state.fileExtension()) {
        iconExtension_ = state.fileExtension();
        iconShown_ = true;
        icon_->setPixmap(typeIcon(iconExtension_));
    }
}

void FileAttachmentPanel::showName(const QString& name)
{
    title_->setText(name);
}

QPixmap FileAttachmentPanel::typeIcon(const QString& extension)
{
    // The system knows a type by a file of that name: a small placeholder is
    // written for the question and removed again. Its name comes from the
    // catalog, so it is made safe before it touches the disk.
    const QString folder = paths::workFolder();
    // The placeholder name is "0" followed by the extension as given, passed through safeFileName
    // and placed in the work folder.
    const QString path = QDir(folder).filePath(AttachmentFiles::safeFileName(QStringLiteral("0") + extension));
    QFile placeholder(path);
    // NewOnly refuses an existing file, so a file already at that path is not overwritten; written
    // is then false, and that file is still asked about but left in place.
    const bool written = QDir().mkpath(folder) && placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                         placeholder.write("\0\0\0\0", 4) == 4;
    placeholder.close();
    const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    // Only a placeholder this call wrote is removed.
    if (written)
        QFile::remove(path);

    QPixmap picture(kIconPicture, kIconPicture);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const int offset = (kIconPicture - kIconSide) / 2;
    icon.paint(&painter, QRect(offset, offset, kIconSide, kIconSide));
    return picture;
}

void FileAttachmentPanel::showPicture()
{
    // A null image just clears the label.
    if (image_.isNull()) {
        picture_->clear();
        return;
    }
    const QSize room = picture_->contentsRect().size();
    QPixmap pixmap = QPixmap::fromImage(image_);
    // Only larger images are scaled, keeping their aspect ratio; a smaller one shows at its own
    // size and is never enlarged. For example, 800 by 600 in a 400 by 400 room becomes 400 by 300.
    if (pixmap.width() > room.width() || pixmap.height() > room.height())
        pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture_->setPixmap(pixmap);
}

bool FileAttachmentPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The click counts on release of the left button and is consumed, so the label itself never
    // sees it.
    if (watched == icon_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit openOutsideRequested();
        return true;
    }
    // The resize is not consumed; after the refit it goes on to the base filter.
    if (watched == picture_ && event->type() == QEvent::Resize && !image_.isNull())
        showPicture();
    return QWidget::eventFilter(watched, event);
}

} // namespace corvane
