// Build tool: writes the program icon, drawn at each size of the desktop's
// icon theme, as PNG files for installation (see common/programicon.h).
#include "calculatoricon.h"
#include "programicon.h"

int main(int argc, char** argv) {
  return writeProgramIcons(argc, argv, [](int side) { return calculatorIcon(side); });
}
