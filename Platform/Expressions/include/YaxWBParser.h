// Reads white-box texts into a YaxWBModel.
//
// Grammar (statements end with ";", the last one optionally; empty statements are allowed):
//   statement  := [ expression [ "=" expression ] ]
//   expression := sum { ("==" | "!=" | "<" | "<=" | ">" | ">=") sum }
//   sum        := product { ("+" | "-") product }
//   product    := unary { ("*" | "/") unary }
//   unary      := ("-" | "+") unary | power
//   power      := primary [ "^" unary ]
//   primary    := number | "pi" | name | name "(" ")" | "sin(" e ")" | "cos(" e ")" | "log(" e ")"
//                 | "if(" e "," e "," e ")" | "(" expression ")"
// "left = right" is an equality (kind 1, root left - right); a bare expression is kind 0.
// Numbers are decimal, with an optional fraction and exponent, read independently of the locale.
// Names are case-sensitive: letters, digits, "_" and ".", not starting with a digit or "."; any
// well-formed non-ASCII UTF-8 character counts as a letter.
// "Name()" calls a black box. The tree of an equation (left - right for an equality) may be at most
// kMaxDepth levels deep, so that the stack of every walk stays bounded.
#pragma once

#include "YaxList.h"
#include "YaxString.h"
#include "YaxWBBlackBox.h"
#include "YaxWBModel.h"

struct YaxWBParserMessage {
  int offset;  // in bytes from the start of the text
  int line;    // from 1
  int column;  // from 1, in characters
  YaxTezString text;
};

// Collects the complaints of a parse. Derive to route them elsewhere.
class YaxWBParserMessenger {
 public:
  virtual ~YaxWBParserMessenger() = default;
  virtual void Report(const YaxWBParserMessage& iMessage) { _messages.Append(iMessage); }
  const YaxListVal<YaxWBParserMessage>& GetMessages() const { return _messages; }
  int GetNbOfMessages() const { return _messages.Size(); }

 private:
  YaxListVal<YaxWBParserMessage> _messages;
};

class YaxWBParser {
 public:
  static constexpr int kMaxDepth = 1000;

  // Replaces the model's contents with the text's equations and appends their identifiers. On
  // failure the model is left empty, the messenger has the reason with its position, and the answer
  // is false. An empty text succeeds with no equation. With oPlaceholders, each unknown function
  // name gets one new YaxWBBlackBox of that name appended, which the caller deletes; without it an
  // unknown function is an error.
  static bool Parse(const YaxTezString& iText, YaxWBModel& oModel, YaxRawCollint& oIds,
                    YaxWBParserMessenger& ioMessenger, YaxListPtr<YaxWBBlackBox>* oPlaceholders = nullptr);
};
