#pragma once
// The program's version, the one source of it for the windows, the batch run and every
// provenance header.

namespace varnel {

const char* ProgramVersion();

}  // namespace varnel
