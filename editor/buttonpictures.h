#pragma once

// The 16 x 16 pictures of the editor's tool bar buttons and its window icon,
// drawn in code so they stay sharp and need no image files. On a scaled
// screen each is drawn again at the screen's resolution rather than
// magnified from the 16 x 16 one.

#include <QIcon>
#include <QPixmap>

#include <functional>

enum class ButtonPicture {
  NewPage,       // ruled lines of a page
  OpenSheet,     // a yellow sheet with a pen stroke
  Floppy,        // a floppy disk
  Windows,       // overlapping windows
  Scissors,
  Clipboard,     // a clipboard with a sheet
  TwoSheets,
  Question,
  Magnifier,     // a magnifier over a letter
  ReplaceArrows, // letters with arrows
  RedF,          // a red letter F
  BoldZhe,       // a bold blue Cyrillic Ж
  ItalicKa,      // an italic blue К
  UnderlineChe,  // an underlined blue Ч
  AlignLeft,
  AlignCenter,
  AlignRight,
  DocumentIcon,  // the window icon
};

// An icon drawn by `draw` for the pixel ratio it is asked for, when it is
// asked for: draw(ratio) gives the 16 x 16 picture at that ratio.
QIcon drawnIcon(std::function<QPixmap(qreal ratio)> draw);

// The picture as such an icon.
QIcon buttonPicture(ButtonPicture picture);
// The picture drawn for one pixel ratio: 16 x 16 device-independent pixels,
// 16 * ratio device pixels across.
QPixmap buttonPixmap(ButtonPicture picture, qreal ratio = 1.0);
