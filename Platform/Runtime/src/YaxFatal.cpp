/*
 * Turns a fatal error into a C++ exception that carries its text, source file and line, reading
 * null texts as empty.
 */
#include "YaxFatal.h"

YaxFatalException::YaxFatalException(const std::string& iText, const char* iFile, int iLine)
    : std::runtime_error(iText), _text(iText), _file(iFile ? iFile : ""), _line(iLine) {}

void YaxFatalError(const char* iText, const char* iFile, int iLine) {
  throw YaxFatalException(iText ? iText : "", iFile, iLine);
}
