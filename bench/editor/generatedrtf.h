#pragma once

// The large document the editor benchmarks read: 10^5 paragraphs of about
// 130 bytes of RTF each (13 MB), each a bold, an italic (another font, size
// and colour) and a plain run, Cyrillic written as \uN with its
// windows-1251 fallback, as Word writes it.

#include <QByteArray>

constexpr int kGeneratedParagraphs = 100000;

// Built once per process.
const QByteArray& generatedRtf();
