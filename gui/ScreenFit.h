// VexloSoft — a window's size within the screen it opens on, whatever the scaling: at 200 % a
// 1280 x 900 screen offers 640 x 450 of the units that sizes are given in.
#pragma once

#include <QSize>

class QWidget;

// preferred, made no larger than nine tenths of the available part of pWidget's screen (of its
// parent's, for a window not yet shown); the layout's own least size still holds.
QSize SizeWithinScreen(const QWidget* pWidget, QSize preferred);
