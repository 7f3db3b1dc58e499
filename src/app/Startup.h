#pragma once
// Start-up of the program: the application object, its title and the six windows.
namespace varnel {

int RunApplication(int argc, char** argv);

}  // namespace varnel
