/*
 * A proxy style that first draws the base style's primitive unchanged. For check-box and
 * check-mark indicators painted for a QMenu, it then adds a square outline in a colour halfway
 * between the palette's text and window colours. Every other element and widget is drawn by the
 * base style alone.
 */
#include "platform/MenuCheckStyle.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOption>

namespace varnel {

MenuCheckStyle::MenuCheckStyle(QStyle* base) : QProxyStyle(base) {}

QColor MenuCheckOutline(const QPalette& p) {
  const QColor text = p.color(QPalette::Active, QPalette::Text);
  const QColor back = p.color(QPalette::Active, QPalette::Window);
  // Averages each channel: black text on a white window gives (127, 127, 127).
  return QColor((text.red() + back.red()) / 2, (text.green() + back.green()) / 2, (text.blue() + back.blue()) / 2);
}

void MenuCheckStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  // Only check indicators painted for a QMenu widget get the outline.
  const bool menuBox = (element == PE_IndicatorCheckBox || element == PE_IndicatorMenuCheckMark) &&
                       qobject_cast<const QMenu*>(widget);
  if (!menuBox || !option) return;
  // An outline that every palette shows, over whatever the style drew.
  painter->save();
  // The save and restore keep these pen, brush and hint changes from reaching later drawing. With
  // antialiasing off, the one-pixel line stays sharp.
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setBrush(Qt::NoBrush);
  painter->setPen(MenuCheckOutline(option->palette));
  // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width and height,
  // hence the shrink by one.
  const QRect r = option->rect.adjusted(0, 0, -1, -1);
  const int side = std::min(r.width(), r.height());
  // Draws a square of the shorter side, centred on the indicator. A 16 × 16 indicator at the
  // origin gives r 15 × 15 with centre (7, 7), so the square starts at (0, 0).
  painter->drawRect(QRect(0, 0, side, side).translated(r.center() - QPoint(side / 2, side / 2)));
  painter->restore();
}

}  // namespace varnel
