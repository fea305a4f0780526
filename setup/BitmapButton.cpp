// Setup — a button drawn entirely from its four pictures: normal, pressed, focused, disabled.
#include "BitmapButton.h"

#include <QPainter>

// Shows one of four pictures according to the button's state, with no drawing of its own;
// LoadBitmaps supplies them and fixes the size.
CBitmapButton::CBitmapButton(QWidget* pParent) : QAbstractButton(pParent) {
    setFocusPolicy(Qt::StrongFocus);
}

void CBitmapButton::LoadBitmaps(const QString& strNormal, const QString& strPressed,
                                const QString& strFocused, const QString& strDisabled) {
    m_normal.load(strNormal);
    m_pressed.load(strPressed);
    m_focused.load(strFocused);
    m_disabled.load(strDisabled);
    setFixedSize(m_normal.size());
}

void CBitmapButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Disabled outranks pressed, and pressed outranks focused: a focused button held down shows
    // the pressed picture.
    const QPixmap* pPicture = &m_normal;
    if (!isEnabled())
        pPicture = &m_disabled;
    else if (isDown())
        pPicture = &m_pressed;
    else if (hasFocus())
        pPicture = &m_focused;
    painter.drawPixmap(0, 0, *pPicture);
}
