#include "learning/explanationpanel.h"

#include "common/legacytext.h"
#include "learning/formexamreview.h"
#include "ui/look.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace drivoq::learning {

ExplanationPanel::ExplanationPanel(QWidget* owner, const QString& bankPath)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_owner(owner),
      m_explainer(bankPath)
{
    setObjectName(QStringLiteral("ExplanationPanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAccessibleName(QStringLiteral("解析与法规"));
    paintBackground(this, panelColour());
    setFixedSize(300, qMax(200, owner->height()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("LabelExplainTitle"));
    m_title->setFont(songti(10.5, true));
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("TextExplain"));
    m_text->setFont(songti(10.5));
    m_text->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_title);
    layout->addWidget(m_text, 1);
    owner->installEventFilter(this);
    connect(&m_explainer, &PracticeExplainer::viewChanged, this, &ExplanationPanel::render);
    hide();
}

void ExplanationPanel::render()
{
    const ExplanationView& v = m_explainer.view();
    m_title->setText(v.title);
    m_text->setHtml(explanationHtml(v.explainText, v.lawText));
    if (v.visible && m_owner->isVisible()) {
        place();
        show();
    } else {
        hide();
    }
}

void ExplanationPanel::place()
{
    const QRect frame = m_owner->frameGeometry();
    setFixedSize(300, frame.height());
    QRect area = m_owner->screen() ? m_owner->screen()->availableGeometry() : QRect();
    QPoint at(frame.right() + 1, frame.top());
    if (area.isValid() && at.x() + width() > area.right() + 1) {
        if (frame.left() - width() >= area.left())
            at = QPoint(frame.left() - width(), frame.top());
        else {
            setFixedHeight(qMax(120, area.bottom() - frame.bottom()));
            setFixedWidth(frame.width());
            at = QPoint(frame.left(), frame.bottom() + 1);
        }
    }
    move(at);
}

bool ExplanationPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (isVisible())
                place();
            break;
        case QEvent::Hide:
        case QEvent::Close:
            hide();
            break;
        case QEvent::Show:
            render();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace drivoq::learning
