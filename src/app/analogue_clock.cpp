/*
 * Paints a clock face scaled to the widget's smaller side, and repaints it once a second from a
 * timer that runs only while the widget is shown. Each paint reads the current time and draws the
 * hour, minute and second hands over the face and its marks.
 */
#include "app/analogue_clock.h"

#include <QPainter>
#include <QTime>
#include <algorithm>

namespace tarn::app {

namespace {

// Draws the hand pointing up from the centre, then rotated clockwise by the given angle. Its tail
// reaches 15% of its length past the centre. save/restore keeps this rotation from adding to the
// next hand's.
void drawHand(QPainter& painter, qreal angleDegrees, qreal length, qreal width,
              const QColor& colour) {
    painter.save();
    painter.rotate(angleDegrees);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, length * 0.15), QPointF(0, -length));
    painter.restore();
}

}  // namespace

AnalogueClock::AnalogueClock(QWidget* parent) : QWidget(parent) {
    ticker_.setInterval(1000);
    // qOverload picks the no-argument update() from among QWidget's overloads.
    connect(&ticker_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// The clock only ticks while it can be seen.
void AnalogueClock::showEvent(QShowEvent*) {
    ticker_.start();
}
void AnalogueClock::hideEvent(QHideEvent*) {
    ticker_.stop();
}

void AnalogueClock::paintEvent(QPaintEvent*) {
    const QTime now = QTime::currentTime();
    const qreal side = std::min(width(), height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // After this scaling the smaller side spans 200 units, −100 to 100, so the face of radius 96
    // fits at any size. For example, a 110-pixel side scales by 0.55.
    painter.scale(side / 200.0, side / 200.0);

    painter.setPen(QPen(palette().color(QPalette::WindowText), 3));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(QPointF(0, 0), 96, 96);
    // Sixty marks 6° apart; every fifth is an hour mark, longer and thicker. After 60 turns the
    // rotation totals 360°, so the hands start again from twelve o'clock.
    for (int mark = 0; mark < 60; ++mark) {
        const bool hour = mark % 5 == 0;
        painter.setPen(QPen(palette().color(QPalette::WindowText), hour ? 4 : 1.5));
        painter.drawLine(QPointF(0, hour ? -78 : -84), QPointF(0, -90));
        painter.rotate(6.0);
    }

    const QColor hands = palette().color(QPalette::WindowText);
    // 30° per hour plus the fraction of the hour already passed; at 3:30 the hour hand stands at
    // 105°. The minute hand likewise moves 6° per minute plus the fraction of the minute.
    drawHand(painter, 30.0 * (now.hour() % 12 + now.minute() / 60.0), 50, 7, hands);
    drawHand(painter, 6.0 * (now.minute() + now.second() / 60.0), 75, 5, hands);
    drawHand(painter, 6.0 * now.second(), 82, 2, QColor(0xC0, 0x20, 0x20));
    painter.setBrush(hands);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(0, 0), 5, 5);
}

}  // namespace tarn::app
