// varnel-batch: the temperatures of a whole campaign from the command line.
#include <unistd.h>

#include <iostream>

#include "batch/BatchCommand.h"
#include "text/AtomicWrite.h"

int main(int argc, char** argv) {
  // Interrupted or over a file-size limit, the run leaves no temporary file behind.
  varnel::InstallWriteSignalHandlers();
  return varnel::BatchMain(argc, argv, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
