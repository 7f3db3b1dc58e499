/*
 * Builds the statistics-kind dialog; the constructor only sets its title.
 */
#include "app/Chooser.h"

namespace varnel {

TFrmChooser::TFrmChooser(QWidget* parent) : QDialog(parent) { setWindowTitle("Выберите вид статистики"); }

}  // namespace varnel
