#include "app/frmsplash.h"

#include "common/apptext.h"
#include "common/twips.h"
#include "ui/appsetup.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace drivoq {

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_picture(artPixmap(QStringLiteral("splash.png")))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(apptext::appTitle());
    setAccessibleName(apptext::productTitle());
    // Closing the splash must not end the program before the main menu is up.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(twips(7380), twips(4245));

    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0, 0, 255));
    setPalette(colours);
    setAutoFillBackground(true);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_timer.setInterval(tickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &frmSplash::tick);
}

frmSplash::~frmSplash()
{
    m_timer.stop();
}

void frmSplash::start()
{
    m_countdown.reset();
    m_timer.start();
}

void frmSplash::tick()
{
    if (!m_countdown.advance())
        return;
    m_timer.stop();
    close();
    Q_EMIT handedOver();
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture);
}

} // namespace drivoq
