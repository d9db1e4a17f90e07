/*
 * Builds the about panel: a painted emblem beside the bold title and the Ok button, with the
 * read-only description below, sized so that every line shows without wrapping or scrolling. The
 * emblem is drawn once, at construction, by a static routine that scales every shape to the
 * requested size. Ok only emits accepted; closing the panel is left to whoever listens.
 */
#include "about_panel.h"

#include "panel_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace corvane {

// The label below shows this in plain-text format, so nothing in it is read as markup.
const QString AboutPanel::kTitle = QStringLiteral("Система универсального учета клиентов\r\nCorvane 2.01 ");

// Each string becomes one line of the memo, joined by line feeds, and the lines that open with
// four spaces start a paragraph. The widest string sets the memo's minimum width, so adding a
// longer line widens the panel.
const QStringList AboutPanel::kDescription = {
    QStringLiteral("    Система обеспечивает регистрацию клиентов с "),
    QStringLiteral("возможностью индивидуальной привязки к "),
    QStringLiteral("клиентам различной информации."),
    QStringLiteral("    Система позволяет создавать группы клиентов, а "),
    QStringLiteral("также иерархические и другие связи между "),
    QStringLiteral("клиентами и группами клиентов. "),
    QStringLiteral("    Система может связывать клиентов с "),
    QStringLiteral("ограниченными ресурсами (местами, билетами и "),
    QStringLiteral("т.п.), а так же выполнять ряд других полезных "),
    QStringLiteral("функций, связанных с клиентами: распределять и "),
    QStringLiteral("контролировать работы, устанавливать события по "),
    QStringLiteral("времени, выдавать и контролировать электронные "),
    QStringLiteral("пропуска, привязывать документы и другие файлы, "),
    QStringLiteral("вводить произвольное число дополнительных "),
    QStringLiteral("параметров и характеристик."),
    QStringLiteral("    Комплекс рассчитан на широкое применение, как "),
    QStringLiteral("в производственных, так и в домашних условиях."),
};

AboutPanel::AboutPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel18"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("aboutPicture"));
    // The emblem is painted at exactly the label's fixed size, so the label never has to scale it.
    picture->setPixmap(emblem(96));
    picture->setFixedSize(96, 96);

    auto* title = new QLabel(displayText(kTitle), this);
    title->setObjectName(QStringLiteral("aboutTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // Bold and 15% larger than the label's font: a 9 pt base becomes 10.35 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    title->setFont(titleFont);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    ok->setMinimumWidth(90);

    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("aboutMemo"));
    memo->setAccessibleName(QStringLiteral("Описание программы"));
    memo->setReadOnly(true);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setPlainText(kDescription.join(QLatin1Char('\n')));
    // The whole description fits without scrolling.
    const QFontMetrics metrics(memo->font());
    int widest = 0;
    for (const QString& line : kDescription)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Frame and document margin on both sides, plus 8 pixels of slack: with a frame of 1 and a
    // document margin of 4 this gives 2 × (1 + 4) + 8 = 18.
    const int margins = 2 * (memo->frameWidth() + int(memo->document()->documentMargin())) + 8;
    // The height holds one line more than the 17 description lines: with a line spacing of 16 it
    // is 18 × 16 + 18 = 306 pixels.
    memo->setMinimumSize(widest + margins, metrics.lineSpacing() * int(kDescription.size() + 1) + margins);

    auto* titleColumn = new QVBoxLayout;
    titleColumn->addWidget(title);
    // The stretch keeps the title at the top of the column and the Ok button at its bottom.
    titleColumn->addStretch();
    titleColumn->addWidget(ok, 0, Qt::AlignLeft);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(picture, 0, Qt::AlignTop);
    // Stretch factor 1 gives the spare width to the title column, while the picture keeps its 96
    // pixels.
    top->addLayout(titleColumn, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(top);
    // The memo takes any extra height the panel gets.
    layout->addWidget(memo, 1);

    connect(ok, &QPushButton::clicked, this, &AboutPanel::accepted);
}

// Every coordinate, radius and pen width is a fraction of size, so the drawing looks the same at
// any size: at 96 the disc's outline is 3 pixels wide and the branches about 3.4.
QPixmap AboutPanel::emblem(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // A blue disc with a small catalog tree: a root and three leaves.
    QLinearGradient disc(0, 0, 0, s);
    disc.setColorAt(0, QColor(70, 140, 220));
    disc.setColorAt(1, QColor(20, 60, 140));
    painter.setPen(QPen(QColor(15, 40, 100), s / 32));
    painter.setBrush(disc);
    // The 4% inset on each side keeps the outline inside the pixmap, since half of the pen falls
    // outside the ellipse: at 96 the inset is 3.84 pixels against a half pen of 1.5.
    painter.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));

    const QPointF root(s * 0.5, s * 0.28);
    const QPointF leaves[] = {{s * 0.28, s * 0.68}, {s * 0.5, s * 0.72}, {s * 0.72, s * 0.68}};
    painter.setPen(QPen(QColor(255, 235, 120), s / 28, Qt::SolidLine, Qt::RoundCap));
    // The branches are drawn before the nodes, so the root and leaf discs cover the ends of the
    // lines.
    for (const QPointF& leaf : leaves)
        painter.drawLine(root, leaf);
    painter.setPen(QPen(QColor(60, 40, 0), s / 48));
    painter.setBrush(QColor(255, 214, 40));
    painter.drawEllipse(root, s * 0.11, s * 0.11);
    painter.setBrush(Qt::white);
    for (const QPointF& leaf : leaves)
        painter.drawEllipse(leaf, s * 0.08, s * 0.08);
    return pixmap;
}

} // namespace corvane
