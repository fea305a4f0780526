// VexloSoft — the range dialog's buttons: an icon on a light-grey shaded face, the highlight
// colour under the pointer, a focus rectangle inset by 3 pixels.
#include "gui/ShadeButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

// Draws a push button by hand and follows the pointer for it. The enter and leave handlers set
// m_bHover and call update(), which schedules a repaint; paintEvent then combines that flag with
// the button's down and focus state to choose colours and offsets.
void CShadeButtonST::enterEvent(QEnterEvent* pEvent) {
    m_bHover = true;
    update();
    QPushButton::enterEvent(pEvent);
}

void CShadeButtonST::leaveEvent(QEvent* pEvent) {
    m_bHover = false;
    update();
    QPushButton::leaveEvent(pEvent);
}

void CShadeButtonST::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const QColor face = m_bHover ? palette().color(QPalette::Highlight) : QColor(246, 246, 246);
    QLinearGradient shade(0, 0, 0, height());
    // A factor below 100 makes lighter() darken, so a pressed button loses its bright top edge.
    shade.setColorAt(0, face.lighter(isDown() ? 95 : 108));
    shade.setColorAt(1, face.darker(isDown() ? 102 : 112));
    painter.fillRect(rect(), shade);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int nOffset = isDown() ? 1 : 0;
    const QSize iconSize(16, 16);
    const int nTextWidth = fontMetrics().horizontalAdvance(text());
    // Centres icon, gap and text as one group: width 100 with text 40 wide gives (100 - 16 - 4 -
    // 40) / 2 = 20, or 21 while pressed.
    const int nLeft = (width() - iconSize.width() - 4 - nTextWidth) / 2 + nOffset;
    painter.drawPixmap(nLeft, (height() - iconSize.height()) / 2 + nOffset,
                       icon().pixmap(iconSize));
    painter.setPen(m_bHover ? palette().color(QPalette::HighlightedText)
                            : palette().color(QPalette::ButtonText));
    painter.drawText(QRect(nLeft + iconSize.width() + 4, nOffset, nTextWidth + 2, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(3, 3, -3, -3);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}
