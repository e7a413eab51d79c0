#pragma once

#include "app/splashcountdown.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace drivoq {

/// The window shown first: the splash picture on blue, no frame, not in the task bar, centred.
/// Its 300 ms timer counts 1, 11, 21 … and hands over to the main menu on the tenth tick.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tickMilliseconds = 300;

    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    /// Sets the counter to 1 and starts the timer (the splash window's load).
    void start();

    qint16 counter() const { return m_countdown.counter(); }
    bool isTimerRunning() const { return m_timer.isActive(); }

public Q_SLOTS:
    /// One tick of the timer: on the tenth the timer stops, the splash closes and handedOver()
    /// is raised.
    void tick();

Q_SIGNALS:
    /// The splash has closed: the main menu is to be loaded and shown now.
    void handedOver();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    SplashCountdown m_countdown;
    QPixmap m_picture;
};

} // namespace drivoq
