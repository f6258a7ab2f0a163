// Build tool: writes the program icon as a PNG file for installation.
#include "calculatoricon.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
  if (argc != 2)
    return 2;
  return calculatorIcon().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
