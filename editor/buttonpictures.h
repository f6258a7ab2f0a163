#pragma once

// The 16 x 16 pictures of the editor's tool bar buttons and its window icon,
// drawn in code so they stay sharp and need no image files.

#include <QIcon>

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

QIcon buttonPicture(ButtonPicture picture);
QPixmap buttonPixmap(ButtonPicture picture);
