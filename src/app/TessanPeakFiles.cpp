// The peak file commands of the main window.
#include "app/Tessan.h"

namespace varnel {

void TFrmMAIN::N4Click() {}
void TFrmMAIN::Origin1Click() {}

}  // namespace varnel
