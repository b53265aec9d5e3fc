/*
 * Draws Tablfix's pictures with QPainter and shows them on a push button above its caption.
 * drawnPicture paints the named picture once for each of several pixel sizes and collects the
 * results in one icon. PictureButton keeps that icon from setPicture on, and its paintEvent leaves
 * the frame to the style and places picture and caption itself. Drawing coordinates are in units
 * of a 32 by 32 square, which drawn scales to the pixmap.
 */
#include "PictureButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>
#include <numbers>

namespace tablfix {

namespace {

// Every picture is drawn on a square of 32 units.
constexpr qreal kUnits = 32;
// Side of the picture on the button in logical pixels. Both 24 and its double, 48, are among the
// sizes drawnPicture paints, so screens of ratio 1 and 2 get a picture made for them.
constexpr int kPictureSize = 24;

const QColor kGreen(0, 140, 40);
const QColor kDarkGreen(0, 90, 25);

// A round arrow about `centre` turning against the clock from the top round to the upper
// right, its head pointing into the gap: the sign of starting over.
void drawTurn(QPainter& painter, QPointF centre, qreal radius, qreal width) {
    // Degrees run against the clock from three o'clock: the arc starts at 110, just left of the
    // top, and ends at 390, which is 30, leaving a gap of 80.
    constexpr qreal from = 110;
    constexpr qreal span = 280;
    QPainterPath arc;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(box, from);
    arc.arcTo(box, from, span);
    painter.setBrush(Qt::NoBrush);
    // The dark stroke goes first and is 1.5 wider, so the green one over it leaves a rim of 0.75
    // on either side.
    painter.setPen(QPen(kDarkGreen, width + 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arc);
    painter.setPen(QPen(kGreen, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arc);

    const qreal angle = (from + span) * std::numbers::pi / 180;
    // The sine is negated because y grows downwards. At 30 degrees and radius 10 the end lies 8.66
    // right of the centre and 5 above it.
    const QPointF end = centre + radius * QPointF(std::cos(angle), -std::sin(angle));
    // Unit vector along the arc's direction of travel at its end; at 30 degrees it is (-0.5,
    // -0.87), up and to the left into the gap.
    const QPointF ahead(-std::sin(angle), -std::cos(angle));
    const QPointF across(ahead.y(), -ahead.x());
    // For width 4 this is 5.6: the tip reaches 7.28 beyond the arc's end and the base is 11.2
    // wide.
    const qreal head = width * 1.4;
    QPolygonF tip;
    tip << end + ahead * head * 1.3 << end + across * head << end - across * head;
    painter.setPen(QPen(kDarkGreen, 1));
    painter.setBrush(kGreen);
    painter.drawPolygon(tip);
}

void drawStart(QPainter& painter) {
    drawTurn(painter, {16, 17}, 10, 4);
}

void drawExit(QPainter& painter) {
    // The door frame, the open door and an arrow leaving through it.
    painter.setPen(QPen(QColor(70, 70, 70), 1.5));
    painter.setBrush(QColor(235, 235, 235));
    painter.drawRect(QRectF(4, 3, 15, 26));
    QPolygonF door;
    door << QPointF(4, 3) << QPointF(12, 6) << QPointF(12, 31) << QPointF(4, 29);
    painter.setPen(QPen(QColor(90, 50, 20), 1.2));
    painter.setBrush(QColor(165, 100, 45));
    painter.drawPolygon(door);
    painter.setBrush(QColor(250, 210, 80));
    painter.drawEllipse(QPointF(10, 18), 1.2, 1.2);

    const QColor red(200, 30, 30);
    painter.setPen(QPen(red, 3.5, Qt::SolidLine, Qt::RoundCap));
    // The shaft ends at 25, inside the head that begins at 23, so the head painted next covers its
    // round cap.
    painter.drawLine(QPointF(14, 16), QPointF(25, 16));
    QPolygonF head;
    head << QPointF(31, 16) << QPointF(23, 10) << QPointF(23, 22);
    painter.setPen(QPen(red.darker(130), 1));
    painter.setBrush(red);
    painter.drawPolygon(head);
}

void drawProgram(QPainter& painter) {
    // A database drum in the window's colours, with the round arrow of a refresh over it.
    const QColor side(90, 90, 230);
    const QColor top(170, 170, 255);
    painter.setPen(QPen(QColor(40, 40, 140), 1.2));
    painter.setBrush(side);
    QPainterPath drum;
    drum.moveTo(2, 7);
    drum.lineTo(2, 25);
    // Sweeps from the left end at (2, 25) through the bottom to (24, 25), so it joins both sides
    // without a step.
    drum.arcTo(QRectF(2, 22, 22, 6), 180, 180);
    drum.lineTo(24, 7);
    drum.closeSubpath();
    painter.drawPath(drum);
    painter.setBrush(top);
    painter.drawEllipse(QRectF(2, 4, 22, 6));
    painter.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, unlike arcTo. The two bands are lower half
    // ellipses centred at 13 and 19, evenly spaced between the lid at 7 and the bottom at 25.
    painter.drawArc(QRectF(2, 10, 22, 6), 180 * 16, 180 * 16);
    painter.drawArc(QRectF(2, 16, 22, 6), 180 * 16, 180 * 16);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Blanks out the drum behind the arrow; the disc reaches 31.5, just within the square.
    painter.drawEllipse(QPointF(22, 22), 9.5, 9.5);
    drawTurn(painter, {22, 22}, 5.5, 2.4);
}

QPixmap drawn(const QString& name, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // kUnits is a qreal, so 24 gives 0.75; whole-number division would give 0 for sizes below 32.
    painter.scale(size / kUnits, size / kUnits);
    if (name == QLatin1String("start"))
        drawStart(painter);
    else if (name == QLatin1String("exit"))
        drawExit(painter);
    else
        drawProgram(painter);
    return pixmap;
}

} // namespace

QIcon drawnPicture(const QString& name) {
    // Unknown names must be stopped here, since drawn paints the program picture for whatever is
    // neither start nor exit.
    if (name != QLatin1String("start") && name != QLatin1String("exit") &&
        name != QLatin1String("program"))
        return QIcon();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        icon.addPixmap(drawn(name, size));
    return icon;
}

// An unknown name is still kept and returned by picture(), but the icon is null and only the
// caption is painted.
void PictureButton::setPicture(const QString& name) {
    m_pictureName = name;
    m_picture = drawnPicture(name);
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The frame and the focus as the style draws them; the picture and the caption by us.
    option.text.clear();
    // Only the copy in option is emptied; text() still holds the caption drawn below.
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect inside = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int textHeight = fontMetrics().height();
    constexpr int kGap = 3;
    const int pictureSize = m_picture.isNull() ? 0 : kPictureSize;
    // Centres picture, gap and caption as one block: with 60 pixels of height and a 17 pixel font,
    // 24 + 3 + 17 = 44 leaves 8 above. Without a picture the gap still counts.
    const int top = inside.top() + (inside.height() - pictureSize - kGap - textHeight) / 2;
    if (pictureSize > 0) {
        const QPixmap pixmap =
            m_picture.pixmap(QSize(pictureSize, pictureSize), devicePixelRatioF(),
                             isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(inside.left() + (inside.width() - pictureSize) / 2, top, pixmap);
    }
    const QRect caption(inside.left(), top + pictureSize + kGap, inside.width(), textHeight);
    // TextShowMnemonic turns the ampersand in the caption into an underlined letter.
    style()->drawItemText(&painter, caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic,
                          palette(), isEnabled(), text(), QPalette::ButtonText);
}

} // namespace tablfix
