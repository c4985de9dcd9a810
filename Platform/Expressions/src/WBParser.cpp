// A recursive-descent reader of white-box texts. Every cycle of the descent passes through
// ParseUnary, which counts the nesting, so the stack stays bounded whatever the text.
#include <algorithm>
#include <charconv>
#include <climits>
#include <string>
#include <string_view>

#include "WBModelTree.h"
#include "YaxWBParser.h"

namespace {

using Tree = YaxWBModel::Tree;
using Kind = YaxWBExpressionKind;

enum class Token { End, Number, Name, Symbol };

// The text is a view into the source, so a lexeme must not outlive it. The offset counts bytes,
// and the value is set for numbers alone.
struct Lexeme {
  Token token = Token::End;
  std::string_view text;
  int offset = 0;
  YaxWBValue value;
};

// Thrown from any depth of the descent and caught in Parse. The offset is in bytes; MessageAt
// turns it into a line and a column.
struct ParseError {
  int offset;
  std::string text;
};

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Length of the well-formed UTF-8 sequence of a non-ASCII character at iText[iAt], or 0.
int Utf8Length(std::string_view iText, size_t iAt) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(iText[i]); };
  const unsigned char lead = byte(iAt);
  const int length = lead >= 0xF0 && lead <= 0xF4  ? 4
                     : lead >= 0xE0                ? 3
                     : lead >= 0xC2 && lead < 0xE0 ? 2
                                                   : 0;
  // The length is checked before the continuation bytes are read, so a sequence cut off by the end
  // of the text is not indexed past it.
  if (length == 0 || iAt + length > iText.size()) return 0;
  for (int i = 1; i < length; ++i)
    if ((byte(iAt + i) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and values past U+10FFFF.
  const unsigned char second = byte(iAt + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
    return 0;
  return length;
}

// Cuts the text into lexemes on demand, holding just the position of the next unread byte.
class Lexer {
 public:
  explicit Lexer(std::string_view iText) : _text(iText) {}

  Lexeme Next() {
    SkipBlanks();
    Lexeme lexeme;
    lexeme.offset = static_cast<int>(_at);
    // At the end the default End token goes out with the text's size as offset, and further calls
    // return the same.
    if (_at >= _text.size()) return lexeme;
    const unsigned char c = _text[_at];
    // A dot starts a number only when a digit follows: ".5" is a number, while ".a" goes on to
    // ReadSymbol and is refused.
    if (IsDigit(c) || (c == '.' && _at + 1 < _text.size() && IsDigit(_text[_at + 1])))
      return ReadNumber(lexeme);
    if (IsAsciiLetter(c) || c == '_' || c >= 0x80) return ReadName(lexeme);
    return ReadSymbol(lexeme);
  }

 private:
  void SkipBlanks() {
    while (_at < _text.size() &&
           (_text[_at] == ' ' || _text[_at] == '\t' || _text[_at] == '\n' || _text[_at] == '\r'))
      ++_at;
  }

  // digits [ "." digits ] [ ("e" | "E") [sign] digits ]; an integer that fits an int stays one.
  Lexeme ReadNumber(Lexeme& ioLexeme) {
    const size_t start = _at;
    const auto digits = [&] {
      while (_at < _text.size() && IsDigit(_text[_at])) ++_at;
    };
    digits();
    bool isReal = false;
    if (_at < _text.size() && _text[_at] == '.') {
      isReal = true;
      ++_at;
      digits();
    }
    if (_at < _text.size() && (_text[_at] == 'e' || _text[_at] == 'E')) {
      // The exponent is checked ahead of _at, so the error for "2e+" points at the "e".
      size_t mark = _at + 1;
      if (mark < _text.size() && (_text[mark] == '+' || _text[mark] == '-')) ++mark;
      if (mark >= _text.size() || !IsDigit(_text[mark]))
        throw ParseError{static_cast<int>(_at), "malformed exponent"};
      isReal = true;
      _at = mark;
      digits();
    }
    ioLexeme.token = Token::Number;
    ioLexeme.text = _text.substr(start, _at - start);
    ioLexeme.value = Convert(ioLexeme, isReal);
    return ioLexeme;
  }

  static YaxWBValue Convert(const Lexeme& iLexeme, bool iIsReal) {
    const char* first = iLexeme.text.data();
    const char* last = first + iLexeme.text.size();
    if (!iIsReal) {
      // Digits that overflow an int fall through to the conversion below, so 3000000000 becomes a
      // real instead of an error.
      int integer = 0;
      if (const auto [end, error] = std::from_chars(first, last, integer);
          error == std::errc() && end == last)
        return YaxWBValue(integer);
    }
    double real = 0.0;
    const auto [end, error] = std::from_chars(first, last, real);
    // A literal beyond the range of a double, such as 1e999, ends here.
    if (error != std::errc() || end != last) throw ParseError{iLexeme.offset, "number out of range"};
    return YaxWBValue(real);
  }

  // Dots and digits may follow the first character, so "a.b2" is one name. Bytes from 0x80 up are
  // taken one whole UTF-8 sequence at a time.
  Lexeme ReadName(Lexeme& ioLexeme) {
    const size_t start = _at;
    while (_at < _text.size()) {
      const unsigned char c = _text[_at];
      if (IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '.') {
        ++_at;
      } else if (c >= 0x80) {
        const int length = Utf8Length(_text, _at);
        if (length == 0) throw ParseError{static_cast<int>(_at), "invalid UTF-8"};
        _at += length;
      } else {
        break;
      }
    }
    ioLexeme.token = Token::Name;
    ioLexeme.text = _text.substr(start, _at - start);
    return ioLexeme;
  }

  Lexeme ReadSymbol(Lexeme& ioLexeme) {
    static constexpr std::string_view kPairs[] = {"==", "!=", "<=", ">="};
    static constexpr std::string_view kSingles = "+-*/^(),;=<>";
    // Pairs are tried before single characters; otherwise "<=" would split into "<" and "=". A
    // lone "!" is in neither list and is refused.
    for (const std::string_view pair : kPairs)
      if (_text.substr(_at, 2) == pair) return Take(ioLexeme, 2);
    if (kSingles.find(_text[_at]) != std::string_view::npos) return Take(ioLexeme, 1);
    throw ParseError{static_cast<int>(_at), "unexpected character '" + std::string(1, _text[_at]) + "'"};
  }

  Lexeme Take(Lexeme& ioLexeme, size_t iLength) {
    ioLexeme.token = Token::Symbol;
    ioLexeme.text = _text.substr(_at, iLength);
    _at += iLength;
    return ioLexeme;
  }

  std::string_view _text;
  size_t _at = 0;
};

// Holds one lexeme of lookahead in _now. Each Parse method starts at its first lexeme, leaves _now
// just after its last one and returns the index of the node it made, with operands added to the
// tree before their operator. Precedence follows the call chain, from the loosest in
// ParseExpression to the tightest in ParsePrimary.
class Reader {
 public:
  Reader(std::string_view iText, Tree& ioTree, YaxListPtr<YaxWBBlackBox>* ioPlaceholders)
      : _text(iText), _lexer(iText), _tree(ioTree), _placeholders(ioPlaceholders) {
    // Reading the first lexeme can already throw, so a Reader has to be constructed inside the try
    // block of Parse.
    Advance();
  }

  void ReadAll() {
    while (_now.token != Token::End) {
      // Stray semicolons are swallowed here and take no identifier: ";;a;" yields one equation,
      // with identifier 0.
      if (!Accept(";")) ReadStatement();
    }
  }

 private:
  void ReadStatement() {
    const int start = _now.offset;
    YaxListVal<YaxTezString> names;
    // AddVariable records names through this pointer, so it must be set before the expressions of
    // the statement are read.
    _names = &names;
    const int left = ParseExpression();
    int right = -1;
    // The filled root is left - right: one level more, which its print must still read back.
    if (Accept("=")) {
      right = ParseExpression();
      // Sides of depth 3 and 5 give a root of depth 6, and it is this 6 that must stay within
      // kMaxDepth.
      if (std::max(_tree.At(left).depth, _tree.At(right).depth) + 1 > YaxWBParser::kMaxDepth)
        Fail("expression nested too deeply");
    }
    // Taken before the semicolon is accepted, since Accept advances and would move _previousEnd
    // past it. For "a = b ; c" the first statement's text is "a = b".
    const int end = _previousEnd;
    // A second "=" stops here too: "a = b = c" is refused, because a statement takes one equality
    // at most.
    if (_now.token != Token::End && !Accept(";")) Fail("expected ';'");
    const YaxTezString text(std::string(_text.substr(start, end - start)));
    const int id = static_cast<int>(_tree.equations.size());
    _tree.equations.emplace_back(id, right < 0 ? YaxWBModelExpression : YaxWBModelEquality, left, right,
                                 std::move(names), text);
  }

  // Comparisons share one level and group to the left: "a < b < c" reads as (a < b) < c. The order
  // of kTests does not matter, as Accept compares the whole symbol.
  int ParseExpression() {
    static constexpr std::pair<std::string_view, Kind> kTests[] = {
        {"==", Kind::Equal},       {"!=", Kind::NotEqual}, {"<", Kind::Less},
        {"<=", Kind::LessOrEqual}, {">", Kind::Greater},   {">=", Kind::GreaterOrEqual}};
    int left = ParseSum();
    for (bool more = true; more;) {
      more = false;
      for (const auto& [symbol, kind] : kTests)
        if (Accept(symbol)) {
          left = AddBinary(kind, left, ParseSum());
          more = true;
          break;
        }
    }
    return left;
  }

  int ParseSum() {
    int left = ParseProduct();
    while (true) {
      if (Accept("+"))
        left = AddBinary(Kind::Sum, left, ParseProduct());
      else if (Accept("-"))
        left = AddBinary(Kind::Sub, left, ParseProduct());
      else
        return left;
    }
  }

  // Operands are added as soon as the next one is read, so equal operators group to the left: "a /
  // b / c" is (a / b) / c.
  int ParseProduct() {
    int left = ParseUnary();
    while (true) {
      if (Accept("*"))
        left = AddBinary(Kind::Product, left, ParseUnary());
      else if (Accept("/"))
        left = AddBinary(Kind::Quotient, left, ParseUnary());
      else
        return left;
    }
  }

  // A minus before a number makes a negative number, so that printed negative constants read back.
  int ParseUnary() {
    const NestingGuard guard(*this);
    if (Accept("+")) return ParseUnary();
    if (!Accept("-")) return ParsePower();
    return AddOpposite(ParseUnary());
  }

  // A constant is negated in place and keeps its index, so "-(2)" adds no Opposite node. In "-2^2"
  // the operand is already a Power, which gives -(2^2). The node reference is not used after
  // AddOperator, whose insertion may move the array.
  [[gnu::noinline]] int AddOpposite(int iOperand) {
    Tree::Node& node = _tree.nodes[iOperand];
    if (node.kind == Kind::Constant && !node.isPi) {
      node.value = Negated(node.value);
      return iOperand;
    }
    return AddOperator(Kind::Opposite, {iOperand});
  }

  // -0 stays a real: its sign shows in a quotient.
  static YaxWBValue Negated(const YaxWBValue& iValue) {
    const int integer = iValue.GetAsInteger();
    // Negating INT_MIN would overflow an int, so that value takes the real branch along with zero.
    if (iValue.IsInteger() && integer != 0 && integer != INT_MIN) return YaxWBValue(-integer);
    return YaxWBValue(-iValue.GetAsDouble());
  }

  int ParsePower() {
    const int base = ParsePrimary();
    if (!Accept("^")) return base;
    // The exponent goes back through ParseUnary, which allows "2^-3" and groups to the right:
    // "a^b^c" is a^(b^c).
    return AddBinary(Kind::Power, base, ParseUnary());
  }

  int ParsePrimary() {
    if (_now.token == Token::Number) return AddNumber();
    if (_now.token == Token::Name) return ParseName();
    if (Accept("(")) {
      const int inner = ParseExpression();
      Expect(")");
      return inner;
    }
    Fail(_now.token == Token::End ? "unexpected end of text" : "expected an expression");
  }

  // The parenthesis decides what a name means: "sin" or "pi" without one is a variable or the
  // constant, and with one a function or a black box. The lexeme is copied first because Advance
  // overwrites _now.
  [[gnu::noinline]] int ParseName() {
    const Lexeme name = _now;
    Advance();
    if (!Accept("(")) return name.text == "pi" ? AddPi() : AddVariable(name);
    static constexpr std::pair<std::string_view, Kind> kFunctions[] = {
        {"sin", Kind::Sin}, {"cos", Kind::Cos}, {"log", Kind::Log}, {"if", Kind::IfThenElse}};
    for (const auto& [function, kind] : kFunctions)
      if (name.text == function) return ParseArguments(kind, kind == Kind::IfThenElse ? 3 : 1);
    if (!Accept(")")) Fail("a black box takes no arguments");
    return AddCall(name);
  }

  int ParseArguments(Kind iKind, int iCount) {
    std::vector<int> operands;
    for (int i = 0; i < iCount; ++i) {
      if (i > 0) Expect(",");
      operands.push_back(ParseExpression());
    }
    Expect(")");
    return AddOperator(iKind, std::move(operands));
  }

  // Kept out of line so that its Node local takes no room in the stack frames of the recursive
  // methods; the same holds for AddOperator.
  [[gnu::noinline]] int AddNumber() {
    Tree::Node node;
    node.value = _now.value;
    Advance();
    return _tree.Add(std::move(node));
  }

  [[gnu::noinline]] int AddBinary(Kind iKind, int iLeft, int iRight) {
    return AddOperator(iKind, {iLeft, iRight});
  }

  int AddPi() {
    Tree::Node node;
    node.isPi = true;
    return _tree.Add(std::move(node));
  }

  int AddVariable(const Lexeme& iName) {
    Tree::Node node;
    node.kind = Kind::Variable;
    node.name = YaxTezString(std::string(iName.text));
    // One YaxWBVarNode per occurrence, but one name per statement: "x + x" makes two nodes and
    // lists x once. The nodes are allocated singly, so the raw pointer in the tree stays valid
    // while the vector grows.
    _tree.varNodes.push_back(std::make_unique<YaxWBVarNode>(node.name));
    node.var = _tree.varNodes.back().get();
    if (!_names->Contains(node.name)) _names->Append(node.name);
    return _tree.Add(std::move(node));
  }

  int AddCall(const Lexeme& iName) {
    Tree::Node node;
    node.kind = Kind::BlackBoxCall;
    node.name = YaxTezString(std::string(iName.text));
    // The error uses the name's own offset, as _now is already past the closing parenthesis.
    if (!_placeholders) throw ParseError{iName.offset, "unknown function '" + node.name.str() + "'"};
    bool known = false;
    // Placeholders already in the list count as known, so repeated calls to one black box add a
    // single entry.
    for (const YaxWBBlackBox* box : *_placeholders) known = known || (box && box->GetName() == node.name);
    if (!known) _placeholders->Append(new YaxWBBlackBox(node.name));
    return _tree.Add(std::move(node));
  }

  [[gnu::noinline]] int AddOperator(Kind iKind, std::vector<int> iOperands) {
    Tree::Node node;
    node.kind = iKind;
    node.operands = std::move(iOperands);
    const int index = _tree.Add(std::move(node));
    // Nesting and depth are different limits. A long "a + b + c" keeps nesting at 1 while its
    // depth grows with each operator, and "((a))" nests to 3 with depth 1. Limiting the depth also
    // bounds later recursive walks such as Build.
    if (_tree.At(index).depth > YaxWBParser::kMaxDepth) Fail("expression nested too deeply");
    return index;
  }

  // Counts the ParseUnary calls now open. When the limit is hit the constructor throws, so the
  // destructor does not run and the count stays raised; that is harmless, because the error ends
  // the whole reading.
  struct NestingGuard {
    explicit NestingGuard(Reader& ioReader) : reader(ioReader) {
      if (++reader._nesting > YaxWBParser::kMaxDepth) reader.Fail("expression nested too deeply");
    }
    ~NestingGuard() { --reader._nesting; }
    Reader& reader;
  };

  bool Accept(std::string_view iSymbol) {
    if (_now.token != Token::Symbol || _now.text != iSymbol) return false;
    Advance();
    return true;
  }
  void Expect(std::string_view iSymbol) {
    if (!Accept(iSymbol)) FailExpecting(iSymbol);
  }
  [[gnu::noinline, noreturn]] void FailExpecting(std::string_view iSymbol) {
    Fail("expected '" + std::string(iSymbol) + "'");
  }
  // _previousEnd must be set before _now is replaced, as it is the end of the lexeme being left.
  void Advance() {
    _previousEnd = _now.offset + static_cast<int>(_now.text.size());
    _now = _lexer.Next();
  }
  [[gnu::noinline, noreturn]] void Fail(const std::string& iText) { throw ParseError{_now.offset, iText}; }
  [[gnu::noinline, noreturn]] void Fail(const char* iText) { Fail(std::string(iText)); }

  std::string_view _text;
  Lexer _lexer;
  Tree& _tree;
  YaxListPtr<YaxWBBlackBox>* _placeholders;
  YaxListVal<YaxTezString>* _names = nullptr;
  Lexeme _now;
  int _previousEnd = 0;
  int _nesting = 0;
};

YaxWBParserMessage MessageAt(std::string_view iText, const ParseError& iError) {
  YaxWBParserMessage message{iError.offset, 1, 1, YaxTezString(iError.text)};
  for (int i = 0; i < iError.offset && i < static_cast<int>(iText.size()); ++i) {
    if (iText[i] == '\n') {
      ++message.line;
      message.column = 1;
    } else if ((static_cast<unsigned char>(iText[i]) & 0xC0) != 0x80) {
      ++message.column;
    }
  }
  return message;
}

}  // namespace

// The model is cleared on entry and again on failure, so a half-read tree never stays behind.
// Identifiers are appended after the whole text has been read, so a failed parse leaves oIds as it
// was.
bool YaxWBParser::Parse(const YaxTezString& iText, YaxWBModel& oModel, YaxRawCollint& oIds,
                        YaxWBParserMessenger& ioMessenger, YaxListPtr<YaxWBBlackBox>* oPlaceholders) {
  oModel.Clear();
  const std::string_view text = iText.str();
  try {
    Reader(text, oModel.GetTree(), oPlaceholders).ReadAll();
  } catch (const ParseError& error) {
    oModel.Clear();
    ioMessenger.Report(MessageAt(text, error));
    return false;
  }
  for (const YaxWBModelEquation& equation : oModel.GetTree().equations) oIds.Append(equation.GetId());
  return true;
}
