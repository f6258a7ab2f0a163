# Writes a C++ source that holds a file's bytes: cmake -DINPUT= -DOUTPUT= -DSYMBOL= -P embedfile.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){20})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <QByteArray>\n\nnamespace {\nconst unsigned char kData[] = {\n${bytes}\n};\n}\n\nQByteArray ${SYMBOL}() {\n  return QByteArray::fromRawData(reinterpret_cast<const char*>(kData), sizeof kData);\n}\n")
