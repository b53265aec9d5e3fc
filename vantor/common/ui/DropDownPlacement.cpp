/*
 * Chooses a screen from the box's centre, then clamps the window's frame to that screen's
 * available area.
 */
#include "DropDownPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vantor::ui {

void placeDropDown(QWidget& dropDown, const QRect& box) {
    const QScreen* screen = QGuiApplication::screenAt(box.center());
    if (!screen)
        screen = dropDown.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = dropDown.frameGeometry().size();
    // QRect's right() is the last pixel inside, hence the + 1: with right() at 1919 and a width of
    // 300, x is at most 1620.
    int x = std::min(box.left(), area.right() + 1 - size.width());
    x = std::max(x, area.left());
    int y = box.bottom() + 1;
    if (y + size.height() > area.bottom() + 1 && box.top() - size.height() >= area.top())
        y = box.top() - size.height();
    y = std::max(std::min(y, area.bottom() + 1 - size.height()), area.top());
    dropDown.move(x, y);
}

} // namespace vantor::ui
