// SplashWindow (TForm4): the borderless window shown while the program
// starts. The main window is created only after its timer has fired once.
#pragma once

#include <QWidget>

class QTimer;

namespace corvane {

class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWaitMilliseconds = 2000;

    explicit SplashWindow(QWidget* parent = nullptr);

    // Shows the window at once and processes events until Timer1 has fired.
    void showAndWait();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
};

} // namespace corvane
