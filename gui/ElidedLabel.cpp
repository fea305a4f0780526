// VexloSoft — a label cut in the middle to its width.
#include "gui/ElidedLabel.h"

#include <QFontMetrics>

CElidedLabel::CElidedLabel(QWidget* pParent) : QLabel(pParent) {}

void CElidedLabel::SetFullText(const QString& strText) {
    m_strFull = strText;
    setToolTip(strText);
    Elide();
    updateGeometry();
}

QSize CElidedLabel::minimumSizeHint() const {
    return QSize(1, QLabel::minimumSizeHint().height());
}

QSize CElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(m_strFull) + margins.left() + margins.right() +
                     2 * margin() + 4,
                 QLabel::sizeHint().height());
}

void CElidedLabel::resizeEvent(QResizeEvent* pEvent) {
    QLabel::resizeEvent(pEvent);
    Elide();
}

void CElidedLabel::Elide() {
    setText(fontMetrics().elidedText(m_strFull, Qt::ElideMiddle, contentsRect().width() - 4));
}
