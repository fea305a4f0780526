// VexloSoft — the range dialog's buttons: an icon on a light-grey shaded face, the highlight
// colour under the pointer, a focus rectangle inset by 3 pixels.
#pragma once

#include <QPushButton>

class CShadeButtonST : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;

private:
    bool m_bHover = false;
};
