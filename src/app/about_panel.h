// AboutPanel (Panel18): the program's name and version, an emblem, the
// description of the system and "Ok".
#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace corvane {

class AboutPanel : public QWidget
{
    Q_OBJECT
public:
    static const QString kTitle;           // with its CR LF
    static const QStringList kDescription; // the memo's lines

    explicit AboutPanel(QWidget* parent = nullptr);

signals:
    void accepted();

private:
    static QPixmap emblem(int size);
};

} // namespace corvane
