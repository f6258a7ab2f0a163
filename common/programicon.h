#pragma once

// A program icon drawn in code at any square size: the application's window
// icon made of it, and the build tool's main that writes it into an icon
// theme's folders for installation.

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

#include <cstdio>

using IconDrawing = QImage (*)(int side);

// The icon at the sizes window managers and task bars pick from. Needs the
// QGuiApplication (pixmaps).
inline QIcon programWindowIcon(IconDrawing draw) {
  QIcon icon;
  for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(QPixmap::fromImage(draw(side)));
  return icon;
}

// Build tool:  WRITER DIR NAME SIDE...
// writes DIR/<SIDE>x<SIDE>/apps/NAME.png for each side (the hicolor theme's
// layout). Exit status 0 when every file was written, 1 when one could not
// be, 2 on wrong arguments (then nothing is written).
inline int writeProgramIcons(int argc, char** argv, IconDrawing draw) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DIR NAME SIDE...\n", argc > 0 ? argv[0] : "iconwriter");
    return 2;
  }
  QList<int> sides;
  for (int i = 3; i < argc; ++i) {
    bool ok = false;
    const int side = QString::fromLocal8Bit(argv[i]).toInt(&ok);
    if (!ok || side <= 0 || side > 1024) {
      std::fprintf(stderr, "not an icon size: %s\n", argv[i]);
      return 2;
    }
    sides.append(side);
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int side : sides) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(side);
    const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
    if (!QDir().mkpath(folder) || !draw(side).save(file, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
