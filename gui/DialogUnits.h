// VexloSoft — dialog templates are laid out in dialog units of the dialog's font.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <Qt>

// x: a quarter of the average character width; y: an eighth of the character height.
inline QRect DialogUnitsToPixels(const QFont& font, int x, int y, int cx, int cy) {
    const QFontMetrics metrics(font);
    // The average width of the 52 Latin letters, as the dialog manager measures it.
    const int nAverage = (metrics.horizontalAdvance(QStringLiteral(
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                              26 +
                          1) /
                         2;
    const int nHeight = metrics.height();
    return QRect(x * nAverage / 4, y * nHeight / 8, cx * nAverage / 4, cy * nHeight / 8);
}

// A dialog's frame: a title, the system menu and a close box; no minimise or maximise box.
constexpr Qt::WindowFlags DIALOG_FRAME = Qt::Dialog | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint;
