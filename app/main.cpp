// The program block.
#include "shell/Program.h"

int main(int argc, char* argv[]) {
  // Built before the program, so it outlives the program when main returns.
  qel::TApplication application(argc, argv);
  qel::TProgram program;
  return program.Run();
}
