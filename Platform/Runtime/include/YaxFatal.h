// Fatal errors: broken invariants that no caller can recover from. They are C++ exceptions that are
// not YaxError, so the library's error guards let them pass to the host.
#pragma once

#include <stdexcept>
#include <string>

class YaxFatalException : public std::runtime_error {
 public:
  YaxFatalException(const std::string& iText, const char* iFile, int iLine);
  const std::string& Text() const { return _text; }
  const char* File() const { return _file; }
  int Line() const { return _line; }

 private:
  std::string _text;
  const char* _file;
  int _line;
};

[[noreturn]] void YaxFatalError(const char* iText, const char* iFile, int iLine);
