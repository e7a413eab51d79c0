#include "learning/learningwindow.h"

#include "common/legacytext.h"
#include "common/twips.h"
#include "ui/framebar.h"
#include "ui/look.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace drivoq::learning {

LearningWindow::LearningWindow(const QString& caption, const QString& helpTopic, QSize sizeInTwips,
                               QWidget* parent)
    : QDialog(parent)
{
    setProperty("helpTopic", helpTopic);
    setFixedSize(twips(sizeInTwips.width()), twips(sizeInTwips.height()));
    paintBackground(this, panelColour());
    setFont(songti(9));
    m_frameBar = new FrameBar(this);
    m_frameBar->setCaption(caption);
    setAccessibleName(caption);
    // The frame's help button asks for help as F1 does.
    connect(m_frameBar, &FrameBar::helpRequested, this, [this] {
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
    });
}

void LearningWindow::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        m_centred = true;
        centreOn(this, parentWidget() ? parentWidget()->window() : nullptr);
    }
    QDialog::showEvent(event);
}

} // namespace drivoq::learning
