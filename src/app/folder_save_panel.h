// FolderSavePanel (Panel25 of the operations window): "Сохранить" and
// "Сохранить все" of the attachments — the folder to write into
// (DirectoryEdit2), the overwrite switch (CheckBox7), a progress bar while
// the files are written (ProgressBar2), "Ok" and "Отмена". Shown modally;
// AttachmentFiles does the writing.
#pragma once

#include "exchange/attachment_files.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace corvane {

class OperationsWindow;
class Session;

class FolderSavePanel : public QWidget
{
    Q_OBJECT
public:
    FolderSavePanel(Session& session, AttachmentFiles& files, QWidget* parent = nullptr);

    // Prepares the save of the selected or all attachments and shows the
    // panel modally in operations; returns when the window is closed. The
    // panel is made on first use.
    static void run(OperationsWindow& operations, Session& session, AttachmentFiles& files,
                    AttachmentFiles::FolderSave mode);

signals:
    void finished();

private:
    void prepare(AttachmentFiles::FolderSave mode);
    void browse();
    void save();

    Session& session_;
    AttachmentFiles& files_;
    QLabel* text_;           // StaticText28
    QLineEdit* folder_;      // DirectoryEdit2
    QCheckBox* overwrite_;   // CheckBox7
    QProgressBar* progress_; // ProgressBar2
};

} // namespace corvane
