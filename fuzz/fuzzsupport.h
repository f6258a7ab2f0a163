#pragma once

// The QGuiApplication the text documents need (fonts, formats), created
// once before the first input.

#include <QGuiApplication>

inline void startGuiApplication() {
  static int argc = 1;
  static char name[] = "fuzzer";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}
