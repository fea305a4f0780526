// Setup — a button drawn entirely from its four pictures: normal, pressed, focused, disabled.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class CBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CBitmapButton(QWidget* pParent = nullptr);

    // Loads the pictures and sizes the button to the normal one.
    void LoadBitmaps(const QString& strNormal, const QString& strPressed, const QString& strFocused,
                     const QString& strDisabled);
    QSize sizeHint() const override { return m_normal.size(); }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QPixmap m_normal, m_pressed, m_focused, m_disabled;
};
