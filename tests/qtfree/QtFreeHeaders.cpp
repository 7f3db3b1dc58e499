// Compiled with no Qt include path at all: the numeric headers must stand without Qt, so
// that the numbers can be computed (and tested, and reused in batch runs) without a window.
#include "app/PeakSearch.h"
#include "app/Workspace.h"
#include "charttools/CsvExport.h"
#include "charttools/LineFit.h"
#include "container/SpectrsReader.h"
#include "iv/IvFiles.h"
#include "iv/savgol.h"
#include "text/CheckedMath.h"
#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/TextFile.h"
