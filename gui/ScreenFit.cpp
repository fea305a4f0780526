// VexloSoft — a window's size within its screen.
#include "gui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Caps width and height separately: 820 x 640 on a free area of 1000 x 600 becomes 820 x 540.
// Without a screen, preferred is returned unchanged.
QSize SizeWithinScreen(const QWidget* pWidget, QSize preferred) {
    const QWidget* pOn = pWidget->parentWidget() != nullptr ? pWidget->parentWidget() : pWidget;
    const QScreen* pScreen =
        pOn->screen() != nullptr ? pOn->screen() : QGuiApplication::primaryScreen();
    if (pScreen == nullptr)
        return preferred;
    const QSize room = pScreen->availableGeometry().size() * 9 / 10;
    return preferred.boundedTo(room);
}
