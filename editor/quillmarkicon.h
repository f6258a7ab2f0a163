#pragma once

#include <QImage>

// The editor's program icon, drawn in code at any square size: a page with
// a folded corner and lines of text, and a quill writing on it.
QImage quillmarkIcon(int side);
