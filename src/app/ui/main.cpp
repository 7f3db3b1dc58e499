/*
 * Program entry point: passes the arguments to RunApplication and returns its status.
 */
#include "app/ui/Startup.h"

int main(int argc, char** argv) { return varnel::RunApplication(argc, argv); }
