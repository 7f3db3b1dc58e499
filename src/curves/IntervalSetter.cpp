/*
 * Constructs the group-ranges dialog, setting only its window title.
 */
#include "curves/IntervalSetter.h"

namespace varnel {

TFrmIntervals::TFrmIntervals(QWidget* parent) : QDialog(parent) { setWindowTitle("Интервалы"); }

}  // namespace varnel
