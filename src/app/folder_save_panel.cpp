/*
 * Builds the modal folder save panel and runs one save. run finds the panel among the operations
 * window's children by object name, or makes it and adds it. It then hides the other panels, lets
 * prepare take the text, folder and overwrite switch from AttachmentFiles, and blocks in runModal.
 * Ok writes the edited folder and switch back to AttachmentFiles and saves, feeding its progress
 * into the bar. Both Ok and Отмена emit finished, which the first run connected to closing the
 * window.
 */
#include "folder_save_panel.h"

#include "catalog/session.h"
#include "operations_window.h"
#include "panel_texts.h"
#include "platform/error.h"
#include "platform/host.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

FolderSavePanel::FolderSavePanel(Session& session, AttachmentFiles& files, QWidget* parent)
    : QWidget(parent), session_(session), files_(files)
{
    setObjectName(QStringLiteral("Panel25"));

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("StaticText28"));
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    QFont bold = text_->font();
    bold.setBold(true);
    text_->setFont(bold);

    auto* group = new QGroupBox(QStringLiteral("Папка для сохранения вложения"), this);
    group->setObjectName(QStringLiteral("GroupBox25"));
    folder_ = new QLineEdit(group);
    folder_->setObjectName(QStringLiteral("DirectoryEdit2"));
    folder_->setMinimumWidth(320);
    auto* chooseFolder = new QToolButton(group);
    chooseFolder->setObjectName(QStringLiteral("DirectoryEdit2Button"));
    chooseFolder->setText(QStringLiteral("..."));
    chooseFolder->setToolTip(QStringLiteral("Выбор папки"));
    overwrite_ = new QCheckBox(QStringLiteral("Разрешить перезапись (при совпадении имени)"), group);
    overwrite_->setObjectName(QStringLiteral("CheckBox7"));
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(2);
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(chooseFolder);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(folderRow);
    groupLayout->addWidget(overwrite_);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar2"));
    progress_->setTextVisible(false);

    auto* ok = new QToolButton(this);
    ok->setObjectName(QStringLiteral("SpeedButton87"));
    ok->setText(QStringLiteral("Ok"));
    ok->setMinimumWidth(90);
    auto* cancel = new QToolButton(this);
    cancel->setObjectName(QStringLiteral("SpeedButton88"));
    cancel->setText(QStringLiteral("Отмена"));
    cancel->setMinimumWidth(90);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(text_);
    layout->addWidget(group);
    layout->addWidget(progress_);
    layout->addLayout(buttons);

    connect(chooseFolder, &QToolButton::clicked, this, &FolderSavePanel::browse);
    connect(ok, &QToolButton::clicked, this, &FolderSavePanel::save);
    connect(cancel, &QToolButton::clicked, this, &FolderSavePanel::finished);
}

void FolderSavePanel::run(OperationsWindow& operations, Session& session, AttachmentFiles& files,
                          AttachmentFiles::FolderSave mode)
{
    // Finding the panel by its object name means the panel is added and its connection to close is
    // made only on the first run, however often run is called.
    auto* panel = operations.findChild<FolderSavePanel*>(QStringLiteral("Panel25"));
    if (!panel) {
        panel = new FolderSavePanel(session, files);
        operations.addPanel(panel);
        connect(panel, &FolderSavePanel::finished, &operations, &QWidget::close);
    }
    operations.hideAllPanels();
    // prepare runs before showPanel so the panel appears already filled, with the progress bar
    // hidden.
    panel->prepare(mode);
    operations.showPanel(panel);
    operations.runModal();
}

void FolderSavePanel::prepare(AttachmentFiles::FolderSave mode)
{
    files_.prepareFolderSave(mode);
    text_->setText(displayText(files_.folderSaveText()));
    // The field shows native separators; browse and save convert them back with
    // fromNativeSeparators before using the folder.
    folder_->setText(QDir::toNativeSeparators(files_.folder()));
    overwrite_->setChecked(files_.overwrite());
    progress_->hide();
}

void FolderSavePanel::browse()
{
    const QString chosen = session_.host().chooseFolder(QStringLiteral("Папка для сохранения вложения"),
                                                        QDir::fromNativeSeparators(folder_->text()));
    // An empty result keeps the field unchanged.
    if (!chosen.isEmpty())
        folder_->setText(QDir::toNativeSeparators(chosen));
}

void FolderSavePanel::save()
{
    // The trimmed folder and the switch are handed to AttachmentFiles before the empty check, so
    // they are stored even when the save then fails.
    const QString folder = QDir::fromNativeSeparators(folder_->text().trimmed());
    files_.setFolder(folder);
    files_.setOverwrite(overwrite_->isChecked());
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->show();
    QString failure;
    try {
        // An empty field would mean the program's current folder: nothing
        // the user chose.
        if (folder.isEmpty())
            throw Error(QStringLiteral("Папка для сохранения вложения не указана"));
        files_.saveToFolder([this](int position, int maximum) {
            // The maximum is raised to at least 1, because a 0 to 0 range would turn the bar into
            // a busy indicator.
            progress_->setRange(0, std::max(maximum, 1));
            progress_->setValue(position);
        });
    } catch (const Error& error) {
        failure = error.message();
    }
    // finished is emitted on success and on failure alike.
    emit finished();
    // The window is closed first: the error box must not sit behind it.
    if (!failure.isEmpty())
        session_.host().showError(failure);
}

} // namespace corvane
