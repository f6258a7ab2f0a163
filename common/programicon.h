#pragma once

// A program icon drawn in code at any square size: the application's window
// icon made of it (drawn, if the program likes, on a thread of its own), and
// the build tool's main that writes it into an icon theme's folders for
// installation.

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

#include <cstdio>
#include <future>

using IconDrawing = QImage (*)(int side);

// The sizes window managers and task bars pick from.
inline constexpr int kProgramIconSides[] = {16, 22, 24, 32, 48, 64, 128, 256};

inline QList<QImage> programIconPictures(IconDrawing draw) {
  QList<QImage> pictures;
  for (int side : kProgramIconSides)
    pictures.append(draw(side));
  return pictures;
}

// The icon made of its pictures at those sizes. Needs the QGuiApplication
// (pixmaps).
inline QIcon programWindowIcon(const QList<QImage>& pictures) {
  QIcon icon;
  for (const QImage& picture : pictures)
    icon.addPixmap(QPixmap::fromImage(picture));
  return icon;
}

// The pictures drawn on a thread of their own while the program goes on
// making its first window (which needs the icon only when it is shown). Not
// before the application object exists: a painter takes the application's
// font as it begins, which must not be asked for while the application is
// being made.
inline std::future<QList<QImage>> drawProgramIconAhead(IconDrawing draw) {
  return std::async(std::launch::async, programIconPictures, draw);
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
