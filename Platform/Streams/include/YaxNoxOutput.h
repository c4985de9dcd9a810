// Text output of the platform: traces, dumps and check reports.
//
// An output made by a caller keeps its text, which Get reads back; writing one output into another
// copies that text. The general output GetOut() discards everything by default, since some callers
// write thousands of lines a run with no switch; a host or a test can attach a std::ostream to it
// (AttachOut) and detach it again (AttachOut(nullptr)). The attached stream is borrowed and must
// outlive the attachment.
//
// Every output exposes its std::ostream (GetStream), also while it discards; the precision applies
// to doubles and to the coordinates of math objects.
#pragma once

#include <cstdint>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "YaxString.h"

class YaxMath3x3Matrix;
class YaxMathAxis;
class YaxMathLine;
class YaxMathMxNMatrix;
class YaxMathPlane;
class YaxMathPoint;
class YaxMathTransformation;
class YaxMathTransformation2D;
class YaxMathVector;

class YaxNoxOutput {
 public:
  // An output that keeps its text. The mode (0 or 3), file name and open mode of the other form are
  // accepted for callers and change nothing: no output writes to a file.
  YaxNoxOutput();
  YaxNoxOutput(int iMode, const char* iFileName, int iOpenMode);
  virtual ~YaxNoxOutput();
  YaxNoxOutput(const YaxNoxOutput&) = delete;
  YaxNoxOutput& operator=(const YaxNoxOutput&) = delete;

  // The general output: discards unless a stream is attached.
  static YaxNoxOutput& GetOut();
  // Sends the general output to iStream (borrowed), or back to discarding with null.
  static void AttachOut(std::ostream* iStream);

  // The text kept so far (empty for the general output).
  std::string Get() const;
  // Forgets the kept text.
  void ClearText();

  std::ostream& GetStream() { return _stream; }
  void SetPrecision(int iDigits);
  int GetPrecision() const;

  YaxNoxOutput& operator<<(const char* iText);
  YaxNoxOutput& operator<<(char iCharacter);
  YaxNoxOutput& operator<<(std::string_view iText);
  YaxNoxOutput& operator<<(const std::string& iText);
  YaxNoxOutput& operator<<(const YaxString& iText);
  YaxNoxOutput& operator<<(bool iValue);
  YaxNoxOutput& operator<<(short iValue);
  YaxNoxOutput& operator<<(unsigned short iValue);
  YaxNoxOutput& operator<<(int iValue);
  YaxNoxOutput& operator<<(unsigned int iValue);
  YaxNoxOutput& operator<<(long iValue);
  YaxNoxOutput& operator<<(unsigned long iValue);
  YaxNoxOutput& operator<<(long long iValue);
  YaxNoxOutput& operator<<(unsigned long long iValue);
  YaxNoxOutput& operator<<(float iValue);
  YaxNoxOutput& operator<<(double iValue);
  YaxNoxOutput& operator<<(const void* iPointer);
  YaxNoxOutput& operator<<(std::ostream& (*iManipulator)(std::ostream&));
  YaxNoxOutput& operator<<(const YaxNoxOutput& iOther);
  YaxNoxOutput& operator<<(const YaxMathPoint& iPoint);
  YaxNoxOutput& operator<<(const YaxMathVector& iVector);
  YaxNoxOutput& operator<<(const YaxMathAxis& iAxis);
  YaxNoxOutput& operator<<(const YaxMathLine& iLine);
  YaxNoxOutput& operator<<(const YaxMathPlane& iPlane);
  YaxNoxOutput& operator<<(const YaxMath3x3Matrix& iMatrix);
  YaxNoxOutput& operator<<(const YaxMathTransformation& iMap);
  YaxNoxOutput& operator<<(const YaxMathTransformation2D& iMap);
  YaxNoxOutput& operator<<(const YaxMathMxNMatrix& iMatrix);

 private:
  // Where the general output's text goes while nothing is attached.
  class Discard : public std::streambuf {
   protected:
    int_type overflow(int_type iCharacter) override { return traits_type::not_eof(iCharacter); }
    std::streamsize xsputn(const char_type*, std::streamsize iCount) override { return iCount; }
  };
  struct General {};
  explicit YaxNoxOutput(General);

  std::stringbuf _kept;
  Discard _discard;
  std::ostream _stream;
  bool _keepsText = true;
};
