// Shader compiling and linking for the GL ES 3.0 programs.
#pragma once

#include <string>

namespace front {

// A linked program, or 0 with the compiler's or linker's words in error.
unsigned BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace front
