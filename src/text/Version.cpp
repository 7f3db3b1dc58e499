/*
 * Hands out the build-defined version text; compilation stops without it.
 */
#include "text/Version.h"

#ifndef VARNEL_VERSION
#error "VARNEL_VERSION is set by the build from the project's version"
#endif

namespace varnel {

const char* ProgramVersion() {
  return VARNEL_VERSION;
}

}  // namespace varnel
