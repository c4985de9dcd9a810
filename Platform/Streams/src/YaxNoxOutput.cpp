/*
 * Forwards each inserted value to a std::ostream member whose buffer decides where the text goes:
 * a string buffer for callers' outputs, or a discarding or borrowed buffer for the general one.
 * Get and ClearText work on the string buffer, while AttachOut swaps the buffer under the general
 * output's stream.
 */
#include "YaxNoxOutput.h"

#include "YaxMath.h"

// The buffers are declared before _stream, so they exist when it is given one and outlive it on
// destruction.
YaxNoxOutput::YaxNoxOutput() : _stream(&_kept) {}

YaxNoxOutput::YaxNoxOutput(int, const char*, int) : YaxNoxOutput() {}

// With _keepsText false, Get returns an empty string even while a stream is attached.
YaxNoxOutput::YaxNoxOutput(General) : _stream(&_discard), _keepsText(false) {}

YaxNoxOutput::~YaxNoxOutput() = default;

// A function-local static: safe to use from other static initialisers.
YaxNoxOutput& YaxNoxOutput::GetOut() {
  static YaxNoxOutput general{General{}};
  return general;
}

// The attached stream lends its buffer; the general output keeps its own formatting state.
void YaxNoxOutput::AttachOut(std::ostream* iStream) {
  YaxNoxOutput& general = GetOut();
  general._stream.rdbuf(iStream ? iStream->rdbuf() : &general._discard);
  // Errors met on the previous buffer do not silence the next one.
  general._stream.clear();
}

std::string YaxNoxOutput::Get() const { return _keepsText ? _kept.str() : std::string(); }

void YaxNoxOutput::ClearText() {
  // Only the text goes; precision and other formatting stay.
  if (_keepsText) _kept.str(std::string());
}

void YaxNoxOutput::SetPrecision(int iDigits) { _stream.precision(iDigits); }

int YaxNoxOutput::GetPrecision() const { return static_cast<int>(_stream.precision()); }

YaxNoxOutput& YaxNoxOutput::operator<<(const char* iText) {
  // Streaming a null const char* is undefined in the standard library, so null writes nothing.
  if (iText) _stream << iText;
  return *this;
}

YaxNoxOutput& YaxNoxOutput::operator<<(char iCharacter) {
  _stream << iCharacter;
  return *this;
}

YaxNoxOutput& YaxNoxOutput::operator<<(std::string_view iText) {
  _stream << iText;
  return *this;
}

YaxNoxOutput& YaxNoxOutput::operator<<(const std::string& iText) {
  _stream << iText;
  return *this;
}

YaxNoxOutput& YaxNoxOutput::operator<<(const YaxString& iText) {
  _stream << iText.str();
  return *this;
}

// Stamps out one forwarding member per type; each type needs an operator<< for std::ostream
// visible here.
#define YAX_NOX_OUTPUT_PLAIN(Type)                      \
  YaxNoxOutput& YaxNoxOutput::operator<<(Type iValue) { \
    _stream << iValue;                                  \
    return *this;                                       \
  }

// Gives 1 or 0 unless std::boolalpha has been sent to the output.
YAX_NOX_OUTPUT_PLAIN(bool)
YAX_NOX_OUTPUT_PLAIN(short)
YAX_NOX_OUTPUT_PLAIN(unsigned short)
YAX_NOX_OUTPUT_PLAIN(int)
YAX_NOX_OUTPUT_PLAIN(unsigned int)
YAX_NOX_OUTPUT_PLAIN(long)
YAX_NOX_OUTPUT_PLAIN(unsigned long)
YAX_NOX_OUTPUT_PLAIN(long long)
YAX_NOX_OUTPUT_PLAIN(unsigned long long)
YAX_NOX_OUTPUT_PLAIN(float)
YAX_NOX_OUTPUT_PLAIN(double)
YAX_NOX_OUTPUT_PLAIN(const void*)
YAX_NOX_OUTPUT_PLAIN(const YaxMathPoint&)
YAX_NOX_OUTPUT_PLAIN(const YaxMathVector&)
YAX_NOX_OUTPUT_PLAIN(const YaxMathAxis&)
YAX_NOX_OUTPUT_PLAIN(const YaxMathLine&)
YAX_NOX_OUTPUT_PLAIN(const YaxMathPlane&)
YAX_NOX_OUTPUT_PLAIN(const YaxMath3x3Matrix&)
YAX_NOX_OUTPUT_PLAIN(const YaxMathTransformation&)
YAX_NOX_OUTPUT_PLAIN(const YaxMathTransformation2D&)
YAX_NOX_OUTPUT_PLAIN(const YaxMathMxNMatrix&)

#undef YAX_NOX_OUTPUT_PLAIN

YaxNoxOutput& YaxNoxOutput::operator<<(std::ostream& (*iManipulator)(std::ostream&)) {
  _stream << iManipulator;
  return *this;
}

YaxNoxOutput& YaxNoxOutput::operator<<(const YaxNoxOutput& iOther) {
  _stream << iOther.Get();
  return *this;
}
