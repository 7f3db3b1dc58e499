// varnel-batch: the temperatures of a whole campaign from the command line.
#include <unistd.h>

#include <iostream>

#include "batch/BatchCommand.h"

int main(int argc, char** argv) {
  return varnel::BatchMain(argc, argv, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
