// VexloSoft — a label cut in the middle to its width.
#include "gui/ElidedLabel.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

// What the text leaves free inside the frame: a glyph's overhang is never cut.
constexpr int ELIDE_ROOM = 4;

}  // namespace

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
    int nWidth = fontMetrics().horizontalAdvance(m_strFull) + 2 * frameWidth() + margins.left() +
                 margins.right() + 2 * margin() + ELIDE_ROOM + 2;
    if (m_nMostWidth > 0)
        nWidth = std::min(nWidth, m_nMostWidth);
    return QSize(nWidth, QLabel::sizeHint().height());
}

void CElidedLabel::resizeEvent(QResizeEvent* pEvent) {
    QLabel::resizeEvent(pEvent);
    Elide();
}

void CElidedLabel::Elide() {
    setText(fontMetrics().elidedText(m_strFull, Qt::ElideMiddle,
                                     contentsRect().width() - 2 * margin() - ELIDE_ROOM));
}
