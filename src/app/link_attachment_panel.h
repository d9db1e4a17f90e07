// LinkAttachmentPanel (Panel3): links to another element ('C') and group
// inclusions ('V') in the attachment window. While a new link's target is
// picked in the catalog tree, StaticText4 asks for it and "Связать" makes
// the link; a listed link offers "Перейти". Memo2 previews the target's card.
#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace corvane {

class AttachmentWindowState;

class LinkAttachmentPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LinkAttachmentPanel(QWidget* parent = nullptr);

    void showState(const AttachmentWindowState& state);

signals:
    void createRequested(); // SpeedButton26
    void followRequested(); // SpeedButton25
    void cancelRequested(); // SpeedButton27

private:
    QLabel* prompt_;          // StaticText4
    QPlainTextEdit* preview_; // Memo2
    QToolButton* create_;     // SpeedButton26
    QToolButton* follow_;     // SpeedButton25
};

} // namespace corvane
