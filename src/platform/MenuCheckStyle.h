#pragma once
// The desktop's style with check boxes of menu items that stay visible on a dark palette: the
// styles draw an unticked box in a shade of the menu's own background, which on a dark
// desktop all but vanishes, so that a menu no longer shows which of its items can be ticked.
#include <QProxyStyle>

namespace varnel {

class MenuCheckStyle : public QProxyStyle {
 public:
  // Wraps the application's style (null: the desktop's default style).
  explicit MenuCheckStyle(QStyle* base = nullptr);
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// The colour of the outline of a menu item's check box on a menu of palette `p`: the menu's
// text colour halfway to its background, which stands out on either.
QColor MenuCheckOutline(const QPalette& p);

}  // namespace varnel
