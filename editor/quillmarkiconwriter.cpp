// Build tool: writes the program icon, drawn at each size of the desktop's
// icon theme, as PNG files for installation (see common/programicon.h).
#include "programicon.h"
#include "quillmarkicon.h"

int main(int argc, char** argv) { return writeProgramIcons(argc, argv, quillmarkIcon); }
