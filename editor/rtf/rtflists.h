#pragma once

// What a list keeps that the toolkit's list format has no field for.

#include <QTextFormat>

namespace rtflists {

// The number of a list's first item (\levelstartat, \pnstart) when it is not
// 1, as an int property of the QTextListFormat. The toolkit numbers every
// list from 1; the writer writes the start back so that other word
// processors number the list as its writer did.
constexpr int StartProperty = QTextFormat::UserProperty + 0x5210;

}  // namespace rtflists
