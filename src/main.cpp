/*
 * Hands the command line to RunProgram, whose result becomes the exit code.
 */
#include "content/program.h"

int main(int argc, char** argv) { return Pelleron::Content::RunProgram(argc, argv); }
