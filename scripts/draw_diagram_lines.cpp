// Draws the four line pictures of the block diagram into data/files:
//   g++ -std=c++20 -fPIC scripts/draw_diagram_lines.cpp -o /tmp/draw $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/draw data/files
// hd: a vertical line, nu: nothing, hrd: a branch with lines going on, hr: the last branch.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argv[1];
    struct { const char* name; bool up, down, right; } pics[] = {
        {"hd.jpg", true, true, false}, {"nu.jpg", false, false, false},
        {"hrd.jpg", true, true, true}, {"hr.jpg", true, false, true}};
    for (auto& p : pics) {
        QImage img(50, 10, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter g(&img);
        g.setPen(QPen(Qt::black, 1));
        if (p.up) g.drawLine(24, 0, 24, 5);
        if (p.down) g.drawLine(24, 5, 24, 9);
        if (p.right) g.drawLine(24, 5, 49, 5);
        g.end();
        if (!img.save(folder + "/" + p.name, "JPEG", 95)) return 1;
    }
    return 0;
}
