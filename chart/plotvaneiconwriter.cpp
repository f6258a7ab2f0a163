// Build tool: writes the program icon, drawn at each size of the desktop's
// icon theme, as PNG files for installation (see common/programicon.h).
#include "plotvaneicon.h"
#include "programicon.h"

int main(int argc, char** argv) { return writeProgramIcons(argc, argv, plotvaneIcon); }
