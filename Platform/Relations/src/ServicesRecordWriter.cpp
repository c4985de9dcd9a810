// Writing the platform's record of relation services, through the interfaces alone.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ServicesRecord.h"
#include "YaxBody.h"
#include "YaxDeclarativeContext.h"
#include "YaxGMConstraint.h"
#include "YaxGMEquation.h"
#include "YaxGMManifoldSupport.h"
#include "YaxGMMatchConstraint.h"
#include "YaxGMMirror.h"
#include "YaxGMPublication.h"
#include "YaxGMRigidGroup.h"
#include "YaxGMTopoSupport.h"
#include "YaxGMVolatileSetOfObjects.h"
#include "YaxMathStream.h"
#include "YaxNoxOutput.h"
#include "YaxRuxBaseServices.h"
#include "YaxRuxBaseServicesStreamUtilities.h"

using namespace YaxRuxRecord;

namespace {

// A null pointer gives tag 0, so callers can hand over optional objects directly and the record
// still gets a number in that place.
YaxULONG32 TagOf(const YaxGeometry* iObject) { return iObject ? iObject->GetPersistentTag() : 0; }
// Serves the untyped lists. The cast from void is unchecked and adjusts no address, so the pointer
// must have been stored as a YaxGeometry pointer. Typed pointers to classes derived from
// YaxGeometry choose the overload above, because C++ ranks conversion to a base class ahead of
// conversion to void.
YaxULONG32 TagOf(const void* iObject) { return TagOf(static_cast<const YaxGeometry*>(iObject)); }

// The count goes first, then one tag per entry. A null entry is written as 0 rather than skipped,
// which keeps the count true and keeps parallel lists, such as cells and their bodies, matched by
// position.
template <class List>
void WriteTags(YaxMathStream& ioStream, const List& iObjects) {
  ioStream.WriteULong(static_cast<YaxULONG32>(iObjects.Size()));
  for (const auto* object : iObjects) ioStream.WriteULong(TagOf(object));
}

void WriteIntegers(YaxMathStream& ioStream, const YaxRawCollint& iValues) {
  ioStream.WriteULong(static_cast<YaxULONG32>(iValues.Size()));
  for (int value : iValues) ioStream.WriteLong(value);
}

// The first list sets the count and is indexed from 1. A cell without a body at its position gets
// 0, and surplus bodies are ignored: three cells and two bodies give 3, c1, b1, c2, b2, c3, 0.
// Callers rely on this when a getter fails, since emptying the first list alone yields a bare zero
// count.
template <class Cells>
void WritePairs(YaxMathStream& ioStream, const Cells& iCells, const YaxListPtrYaxBody& iBodies) {
  ioStream.WriteULong(static_cast<YaxULONG32>(iCells.Size()));
  for (int i = 1; i <= iCells.Size(); ++i) {
    ioStream.WriteULong(TagOf(iCells[i]));
    ioStream.WriteULong(i <= iBodies.Size() ? TagOf(iBodies[i]) : 0);
  }
}

// Declared ahead because sequences and values call each other.
void WriteValue(YaxMathStream& ioStream, const CORBAAny& iValue, int iDepth);

// Elements are one level deeper than the sequence that holds them; this increment is what bounds
// the recursion in WriteValue.
void WriteSequence(YaxMathStream& ioStream, const CORBAAny::Sequence& iValues, int iDepth) {
  ioStream.WriteULong(static_cast<YaxULONG32>(iValues.size()));
  for (const CORBAAny& value : iValues) WriteValue(ioStream, value, iDepth + 1);
}

// Writes the kind code, then the payload from whichever getter accepts the value. A getter that
// declines writes nothing, so a value that none accepts is its kind code alone. The layout needs
// at most one getter to succeed for a given kind, and a new kind needs its own getter line here.
void WriteValue(YaxMathStream& ioStream, const CORBAAny& iValue, int iDepth) {
  // Deeper sequences than a reader accepts are written empty.
  const bool tooDeep = iDepth >= kMaxNesting && iValue.GetKind() == CORBAAnyKind::Sequence;
  // An over-deep sequence is replaced by the Empty kind with no payload, not by a sequence of
  // length zero. It still takes up one element, so the count already written by the enclosing
  // sequence stays right. Plain values at the same depth are written in full.
  ioStream.WriteLong(tooDeep ? static_cast<int>(CORBAAnyKind::Empty) : iValue.GetKindCode());
  if (tooDeep) return;
  std::int16_t s;
  std::int32_t l;
  std::uint16_t us;
  std::uint32_t ul;
  double d;
  bool b;
  char c;
  std::uint8_t o;
  std::string text;
  YaxUnicodeString unicode;
  CORBAAny::Sequence sequence;
  CORBAAny::OctetSequence octets;
  if (iValue.GetShort(s)) ioStream.WriteShort(s);
  if (iValue.GetLong(l)) ioStream.WriteLong(l);
  if (iValue.GetUShort(us)) ioStream.WriteUShort(us);
  if (iValue.GetULong(ul)) ioStream.WriteULong(ul);
  if (iValue.GetDouble(d)) ioStream.WriteDouble(d);
  if (iValue.GetBoolean(b)) ioStream.WriteBoolean(b ? YaxTrue : YaxFalse);
  // The cast keeps the byte pattern where char is signed, so a char of -1 is written as 255.
  if (iValue.GetChar(c)) ioStream.WriteUChar(static_cast<unsigned char>(c));
  if (iValue.GetOctet(o)) ioStream.WriteUChar(o);
  if (iValue.GetString(text)) ioStream.WriteString(text.c_str());
  if (iValue.GetUnicodeString(unicode)) ioStream.WriteString(unicode.ConvertToUTF8().c_str());
  if (iValue.GetSequence(sequence)) WriteSequence(ioStream, sequence, iDepth);
  if (iValue.GetOctetSequence(octets)) {
    // The raw bytes carry no terminator, so their length has to come before them.
    ioStream.WriteULong(static_cast<YaxULONG32>(octets.size()));
    ioStream.WriteUChar(octets.data(), static_cast<YaxULONG32>(octets.size()));
  }
}

void WriteSupport(YaxMathStream& ioStream, YaxGMSupport* iSupport, int iDepth);

// The lists start empty and the flag starts false, so whatever a getter leaves untouched appears
// as a zero count or false. There are no presence flags here; the order of the writes alone tells
// the lists apart.
void WriteTopological(YaxMathStream& ioStream, YaxGMTopoSupport& iSupport) {
  YaxListPtrNoxVoidP manifolds;
  YaxListPtrYaxBody manifoldBodies, cellBodies, geometryBodies;
  YaxListPtrYaxCell cells;
  YaxRawCollint orientations, values;
  YaxListPtrYaxGeometry cellGeometries, geometries, others;
  bool flag = false;
  iSupport.GetSupportCellManifolds(manifolds, manifoldBodies);
  iSupport.GetSupportCells(cells, cellBodies, &orientations, &cellGeometries);
  iSupport.GetSupportGeometries(geometries, geometryBodies, &values, &others);
  iSupport.GetSupportFlag(flag);
  WriteTags(ioStream, manifolds);
  WriteTags(ioStream, manifoldBodies);
  WriteTags(ioStream, cells);
  WriteTags(ioStream, cellBodies);
  WriteIntegers(ioStream, orientations);
  WriteTags(ioStream, cellGeometries);
  WriteTags(ioStream, geometries);
  WriteTags(ioStream, geometryBodies);
  WriteIntegers(ioStream, values);
  WriteTags(ioStream, others);
  ioStream.WriteBoolean(flag ? YaxTrue : YaxFalse);
}

// Writes a chain of nested supports as a presence flag followed by the content, repeated until a
// false flag. One support with one nested inside gives true, content, true, content, false. A null
// support, one of neither handled kind, or one at depth kMaxNesting is just the false flag, which
// also ends the recursion. The support passed in is borrowed, not freed here.
void WriteSupport(YaxMathStream& ioStream, YaxGMSupport* iSupport, int iDepth) {
  YaxGMTopoSupport* topological = iSupport ? iSupport->SafeCastToGMTopoSupport() : nullptr;
  // The manifold cast is tried only when the topological one fails, so at most one of the two
  // pointers is set and the kind byte below is unambiguous.
  YaxGMManifoldSupport* manifold =
      iSupport && !topological ? iSupport->SafeCastToGMManifoldSupport() : nullptr;
  ioStream.WriteBoolean((topological || manifold) && iDepth < kMaxNesting ? YaxTrue : YaxFalse);
  // This condition must remain the exact opposite of the flag just written, or content would
  // follow a false flag or be absent after a true one.
  if ((!topological && !manifold) || iDepth >= kMaxNesting) return;
  unsigned label = 0;
  iSupport->GetSupportType(label);
  ioStream.WriteUChar(
      static_cast<unsigned char>(topological ? SupportKind::Topological : SupportKind::Manifold));
  ioStream.WriteULong(label);
  if (topological) {
    WriteTopological(ioStream, *topological);
  } else {
    YaxGeometry* geometry = nullptr;
    YaxBody* body = nullptr;
    manifold->GetCellManifoldAndBody(geometry, body);
    ioStream.WriteULong(TagOf(geometry));
    ioStream.WriteULong(TagOf(body));
  }
  YaxGMSupport* nested = nullptr;
  // Clearing the pointer on failure keeps the unique_ptr below from deleting something a failed
  // call may have left there.
  if (iSupport->GetNestedSupport(nested) != S_OK) nested = nullptr;
  // The nested support belongs to this call and is released once the recursion has written it and
  // everything below it.
  const std::unique_ptr<YaxGMSupport> owned(nested);
  WriteSupport(ioStream, owned.get(), iDepth + 1);
}

// The part shared by the relation kinds, written between the kind byte and the kind's own data.
// The cache and the properties each have a presence flag. The property block comes last, so
// returning early without properties skips nothing else.
void WriteCommon(YaxMathStream& ioStream, YaxGMRelation& iRelation) {
  ioStream.WriteULong(iRelation.GetId());
  ioStream.WriteLong(iRelation.GetType());
  ioStream.WriteLong(iRelation.GetSupportIndex());
  ioStream.WriteLong(iRelation.GetValueMode());
  // Status and inactivity are written as a pair for the committed context first, then for the
  // working one.
  for (YaxRuxContext context : {YaxRuxCommittedContext, YaxRuxWorkingContext}) {
    ioStream.WriteLong(iRelation.GetStatus(context));
    ioStream.WriteBoolean(iRelation.IsInactive(context) ? YaxTrue : YaxFalse);
  }
  YaxRuxRelationCacheData cache;
  const bool hasCache = iRelation.GetCacheData(cache) == S_OK;
  ioStream.WriteBoolean(hasCache ? YaxTrue : YaxFalse);
  if (hasCache) {
    ioStream.WriteDouble(cache.GetDouble());
    ioStream.WriteBoolean(cache.GetBoolean() ? YaxTrue : YaxFalse);
    ioStream.WriteLong(cache.GetInteger());
  }
  YaxIProperty_var properties;
  YaxPropertySeq all;
  // The order of the tests matters: the handle is checked before it is used, and a failure at any
  // step is recorded as having no properties.
  const bool hasProperties =
      iRelation.GetProperty(properties) == S_OK && properties && properties->get_all_properties(all) == S_OK;
  ioStream.WriteBoolean(hasProperties ? YaxTrue : YaxFalse);
  if (!hasProperties) return;
  ioStream.WriteULong(static_cast<YaxULONG32>(all.size()));
  for (const YaxPropertyEntry& entry : all) {
    ioStream.WriteString(entry.name.c_str());
    // Depth starts again at 0 for each property, so the nesting limit applies to each value
    // separately.
    WriteValue(ioStream, entry.value, 0);
  }
}

// Supports, help points and orientations share one index from 1 and one count, which is written
// only once, before the supports.
void WriteConstraint(YaxMathStream& ioStream, YaxGMConstraint& iConstraint) {
  constexpr int kMaxSupports = 3;
  double limit = 0.0;
  ioStream.WriteDouble(iConstraint.GetValue());
  ioStream.WriteLong(iConstraint.GetDimensionMode());
  // The variable limit serves both bounds, so each value has to be written before the next getter
  // can overwrite it. The maximum comes before the minimum.
  const bool hasMaximum = iConstraint.GetFirstOptionalValue(limit);
  ioStream.WriteBoolean(hasMaximum ? YaxTrue : YaxFalse);
  if (hasMaximum) ioStream.WriteDouble(limit);
  const bool hasMinimum = iConstraint.GetSecondOptionalValue(limit);
  ioStream.WriteBoolean(hasMinimum ? YaxTrue : YaxFalse);
  if (hasMinimum) ioStream.WriteDouble(limit);
  int mode = 0;
  iConstraint.GetConstraintMode(mode);
  ioStream.WriteLong(mode);

  // Slots are filled by position, with null for a missing support, and the vector owns what it
  // holds. Only trailing nulls are then dropped: supports at 1 and 3 give a count of 3 with a
  // false flag in the middle, while a support at 1 alone gives a count of 1.
  std::vector<std::unique_ptr<YaxGMSupport>> supports;
  for (int index = 1; index <= kMaxSupports; ++index) {
    YaxGMSupport* support = nullptr;
    // A failed call must not leave a pointer behind, since the next line takes ownership of it.
    if (iConstraint.GetGMSupport(index, support) != S_OK) support = nullptr;
    supports.emplace_back(support);
  }
  while (!supports.empty() && !supports.back()) supports.pop_back();
  const int count = static_cast<int>(supports.size());
  ioStream.WriteULong(static_cast<YaxULONG32>(count));
  for (const auto& support : supports) WriteSupport(ioStream, support.get(), 0);
  for (int index = 1; index <= count; ++index) {
    YaxMathPoint point;
    const bool hasPoint = iConstraint.GetHelpPoint(index, point) == S_OK;
    ioStream.WriteBoolean(hasPoint ? YaxTrue : YaxFalse);
    if (hasPoint) ioStream.WritePoint(point);
  }
  YaxListPtrYaxCell cells;
  YaxListPtrYaxBody bodies;
  const bool hasPermanent = iConstraint.GetPermanentCellsSupport(cells, bodies) == S_OK;
  ioStream.WriteBoolean(hasPermanent ? YaxTrue : YaxFalse);
  if (hasPermanent) WritePairs(ioStream, cells, bodies);
  YaxGMConstraint* reference = nullptr;
  if (iConstraint.GetReferenceConstraint(reference) != S_OK) reference = nullptr;
  // The reference is stored by relation identifier, with 0 for none.
  ioStream.WriteULong(reference ? reference->GetId() : 0);
  // One orientation is written per counted support even without a reference constraint. In that
  // case, or when the getter fails, it is 0, so the number of entries still follows from the
  // support count.
  for (int index = 1; index <= count; ++index) {
    int orientation = 0;
    if (!reference || iConstraint.GetOrientation(index, orientation) != S_OK) orientation = 0;
    ioStream.WriteLong(orientation);
  }
}

// The identifiers of an equation's text, as the equation grammar reads them; numbers (with their
// exponents) are skipped.
std::vector<std::string> NamesOf(const std::string& iText) {
  // Bytes from 0x80 up count as letters, which keeps multi-byte UTF-8 characters whole inside a
  // name. The parameter has to be unsigned for that comparison to work where char is signed.
  const auto isLetter = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
  };
  const auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  std::vector<std::string> names;
  // The set filters out repeats while the vector keeps the order of first appearance, so "b+a*b"
  // gives b, a.
  std::set<std::string> seen;
  std::size_t at = 0;
  while (at < iText.size()) {
    const unsigned char c = iText[at];
    // A dot begins a number only when a digit follows it; ".5" is a number, whereas a lone dot is
    // passed over by the last branch.
    if (isDigit(c) || (c == '.' && at + 1 < iText.size() && isDigit(iText[at + 1]))) {
      while (at < iText.size() && (isDigit(iText[at]) || iText[at] == '.')) ++at;
      // An exponent is consumed only if a digit follows the optional sign. In "2e3+x" the whole
      // "2e3" is skipped, but in "2exp" the position stays on the e and "exp" is read next as a
      // name.
      if (at < iText.size() && (iText[at] == 'e' || iText[at] == 'E')) {
        std::size_t mark = at + 1;
        if (mark < iText.size() && (iText[mark] == '+' || iText[mark] == '-')) ++mark;
        if (mark < iText.size() && isDigit(iText[mark])) {
          at = mark;
          while (at < iText.size() && isDigit(iText[at])) ++at;
        }
      }
    } else if (isLetter(c)) {
      // After its first letter a name may hold digits and dots, so "Length.1" is one name and not
      // a name followed by a number.
      const std::size_t start = at;
      while (at < iText.size() && (isLetter(iText[at]) || isDigit(iText[at]) || iText[at] == '.')) ++at;
      std::string name = iText.substr(start, at - start);
      if (seen.insert(name).second) names.push_back(std::move(name));
    } else {
      ++at;
    }
  }
  return names;
}

// Writes the text, then the names in it that resolve to a relation, each with its identifier. The
// equation's own lookup goes first and the services are asked only if it fails. Unresolved words
// are left out: if sin is no relation, "A=sin(B)" gives at most the two pairs for A and B. The
// pairs are collected first because their count precedes them.
void WriteEquation(YaxMathStream& ioStream, YaxGMEquation& iEquation, YaxRuxBaseServices& iServices) {
  YaxUnicodeString text;
  iEquation.GetText(text);
  const std::string utf8 = text.ConvertToUTF8();
  ioStream.WriteString(utf8.c_str());
  std::vector<std::pair<std::string, YaxULONG32>> names;
  for (const std::string& name : NamesOf(utf8)) {
    const YaxUnicodeString unicode(name);
    YaxGMRelation* relation = nullptr;
    if (iEquation.GetConstraintFromName(unicode, relation) != S_OK || !relation) {
      // Resets the pointer so that nothing from the failed first lookup can carry over into the
      // second.
      relation = nullptr;
      if (iServices.GetConstraintFromName(unicode, relation) != S_OK) relation = nullptr;
    }
    if (relation) names.emplace_back(name, relation->GetId());
  }
  ioStream.WriteULong(static_cast<YaxULONG32>(names.size()));
  for (const auto& [name, id] : names) {
    ioStream.WriteString(name.c_str());
    ioStream.WriteULong(id);
  }
}

// The two sides are written in index order, each behind its own flag, so a missing side takes up
// just a false.
void WriteMatch(YaxMathStream& ioStream, YaxGMMatchConstraint& iMatch) {
  for (int index = 1; index <= 2; ++index) {
    YaxBody* body = nullptr;
    double parameter = 0.0;
    const bool has = iMatch.GetMatchSupport(index, body, parameter) == S_OK;
    ioStream.WriteBoolean(has ? YaxTrue : YaxFalse);
    if (!has) continue;
    ioStream.WriteULong(TagOf(body));
    ioStream.WriteDouble(parameter);
  }
  double value = 0.0;
  const bool hasValue = iMatch.GetMatchValue(value) == S_OK;
  ioStream.WriteBoolean(hasValue ? YaxTrue : YaxFalse);
  if (hasValue) ioStream.WriteDouble(value);
  YaxRuxContinuity continuity;
  iMatch.GetContinuity(continuity);
  // Type and tolerance have no presence flags; these starting values are what is recorded if the
  // getters leave them unchanged.
  YaxRuxContinuity::ContinuityType type = YaxRuxContinuity::None;
  double tolerance = YaxRuxContinuity::kDefaultTolerance;
  continuity.GetContinuityType(type);
  continuity.GetTolerance(tolerance);
  ioStream.WriteULong(type);
  ioStream.WriteDouble(tolerance);
  for (YaxRuxContext context : {YaxRuxCommittedContext, YaxRuxWorkingContext}) {
    unsigned status = 0;
    const bool has = iMatch.GetMatchStatus(status, context) == S_OK;
    ioStream.WriteBoolean(has ? YaxTrue : YaxFalse);
    if (has) ioStream.WriteULong(status);
  }
}

// Relations are gathered before anything is written because the count comes first. The filter and
// the chain of casts below must accept the same kinds: a kind admitted only by the filter would be
// counted but not written. The iteration starts from null and passes the last relation back in to
// get the next.
void WriteRelations(YaxMathStream& ioStream, YaxRuxBaseServices& iServices) {
  std::vector<YaxGMRelation*> relations;
  YaxGMRelation* relation = nullptr;
  while (iServices.GetNextRelation(relation) == S_OK && relation)
    if (relation->SafeCastToGMConstraint() || relation->SafeCastToGMEquation() ||
        relation->SafeCastToGMMatchConstraint() || relation->SafeCastToGMMirror())
      relations.push_back(relation);
  ioStream.WriteULong(static_cast<YaxULONG32>(relations.size()));
  for (YaxGMRelation* each : relations) {
    // The first successful cast decides the kind byte, which must come before the common part so
    // that it is known which data follows.
    if (YaxGMConstraint* constraint = each->SafeCastToGMConstraint()) {
      ioStream.WriteUChar(static_cast<unsigned char>(Kind::Constraint));
      WriteCommon(ioStream, *each);
      WriteConstraint(ioStream, *constraint);
    } else if (YaxGMEquation* equation = each->SafeCastToGMEquation()) {
      ioStream.WriteUChar(static_cast<unsigned char>(Kind::Equation));
      WriteCommon(ioStream, *each);
      WriteEquation(ioStream, *equation, iServices);
    } else if (YaxGMMatchConstraint* match = each->SafeCastToGMMatchConstraint()) {
      ioStream.WriteUChar(static_cast<unsigned char>(Kind::Match));
      WriteCommon(ioStream, *each);
      WriteMatch(ioStream, *match);
    } else if (YaxGMMirror* mirror = each->SafeCastToGMMirror()) {
      ioStream.WriteUChar(static_cast<unsigned char>(Kind::Mirror));
      WriteCommon(ioStream, *each);
      YaxMathPlane plane;
      mirror->GetPlane(plane);
      ioStream.WritePlane(plane);
    }
  }
}

// Parent and subgroups are stored as group identifiers, not nested groups, so each group is
// written once per step of the iteration. A missing parent is 0, and a null subgroup is also
// written as 0 to keep the count right.
void WriteGroups(YaxMathStream& ioStream, YaxRuxBaseServices& iServices) {
  std::vector<YaxGMRigidGroup*> groups;
  YaxGMRigidGroup* group = nullptr;
  while (iServices.GetNextRigidGroup(group) == S_OK && group) groups.push_back(group);
  ioStream.WriteULong(static_cast<YaxULONG32>(groups.size()));
  for (YaxGMRigidGroup* each : groups) {
    ioStream.WriteULong(each->GetId());
    YaxListPtrNoxVoidP members;
    YaxListPtrYaxBody bodies;
    // Emptying the members is enough, because WritePairs takes its count from them and then
    // ignores the bodies.
    if (each->GetMembers(members, bodies) != S_OK) members.RemoveAll();
    WritePairs(ioStream, members, bodies);
    YaxGMRigidGroup* parent = nullptr;
    if (each->GetParentGroup(parent) != S_OK) parent = nullptr;
    ioStream.WriteULong(parent ? parent->GetId() : 0);
    YaxListPtrYaxGMRigidGroup children;
    if (each->GetSubGroups(children) != S_OK) children.RemoveAll();
    ioStream.WriteULong(static_cast<YaxULONG32>(children.Size()));
    for (YaxGMRigidGroup* child : children) ioStream.WriteULong(child ? child->GetId() : 0);
  }
}

// A publication without a relation stores identifier 0, and one without a support stores only the
// false flag from WriteSupport.
void WritePublications(YaxMathStream& ioStream, YaxRuxBaseServices& iServices) {
  std::vector<YaxGMPublication*> publications;
  YaxGMPublication* publication = nullptr;
  while (iServices.GetNextPublication(publication) == S_OK && publication)
    publications.push_back(publication);
  ioStream.WriteULong(static_cast<YaxULONG32>(publications.size()));
  for (YaxGMPublication* each : publications) {
    ioStream.WriteLong(each->GetKind());
    ioStream.WriteULong(each->GetAttribute());
    YaxGMRelation* relation = nullptr;
    if (each->GetRelation(relation) != S_OK) relation = nullptr;
    ioStream.WriteULong(relation ? relation->GetId() : 0);
    YaxGMSupport* support = nullptr;
    if (each->GetSupport(support) != S_OK) support = nullptr;
    WriteSupport(ioStream, support, 0);
  }
}

void WriteVolatileSets(YaxMathStream& ioStream, YaxRuxBaseServices& iServices) {
  std::vector<YaxGMVolatileSetOfObjects*> sets;
  YaxGMVolatileSetOfObjects* set = nullptr;
  while (iServices.GetNextVolatileSet(set) == S_OK && set) sets.push_back(set);
  ioStream.WriteULong(static_cast<YaxULONG32>(sets.size()));
  for (YaxGMVolatileSetOfObjects* each : sets) {
    int kind = 0;
    each->GetKind(kind);
    ioStream.WriteLong(kind);
    YaxListPtrYaxCell cells;
    YaxListPtrYaxBody bodies;
    // On failure the set still keeps its place and its kind, followed by a zero count.
    if (each->GetCellsAndBodies(cells, bodies) != S_OK) cells.RemoveAll();
    WritePairs(ioStream, cells, bodies);
  }
}

void WriteBodies(YaxMathStream& ioStream, YaxRuxBaseServices& iServices) {
  YaxListPtrYaxBody current, fixed;
  if (iServices.GetAllCurrentBodies(current) != S_OK) current.RemoveAll();
  if (iServices.GetFixBodies(fixed) != S_OK) fixed.RemoveAll();
  // Null entries can be taken out here because neither list is matched by position with another
  // one.
  current.RemoveValue(nullptr);
  fixed.RemoveValue(nullptr);
  WriteTags(ioStream, current);
  WriteTags(ioStream, fixed);
}

// The limits are written in enumerator order with no count in front, so kLimitCount and the order
// of the enumerators are part of the record's layout.
void WriteContext(YaxMathStream& ioStream, const YaxDeclarativeContext& iContext) {
  ioStream.WriteULong(iContext.GetIndustry());
  for (int limit = 0; limit < YaxDeclarativeContext::kLimitCount; ++limit)
    ioStream.WriteDouble(iContext.GetLimit(static_cast<YaxDeclarativeContext::Limit>(limit)));
}

}  // namespace

HRESULT YaxRuxBaseServicesStreamUtilities::StreamRuxWithoutGN(YaxRuxBaseServices& iServices,
                                                              YaxMathStream& ioStream) {
  YaxDeclarativeContext* context = nullptr;
  // The context is written last but checked first, so a missing one returns E_FAIL before anything
  // has reached the stream.
  if (iServices.GetDeclarativeContext(context) != S_OK || !context) return E_FAIL;
  YaxNoxOutput name;
  iServices.PrintName(name);
  // The magic string and version lead the record. The sections after them carry no markers, so the
  // order of the calls below is itself part of the format.
  ioStream.WriteString(kMagic);
  ioStream.WriteULong(kRecordVersion);
  ioStream.WriteString(name.Get().c_str());
  WriteRelations(ioStream, iServices);
  WriteGroups(ioStream, iServices);
  WritePublications(ioStream, iServices);
  WriteVolatileSets(ioStream, iServices);
  WriteBodies(ioStream, iServices);
  WriteContext(ioStream, *context);
  return S_OK;
}
