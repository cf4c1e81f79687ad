// The desktop program: everything happens in the library's start function.
#include "lib/run.hpp"

int main() { pelko::lib::run(); }
