// The platform's typed lists: ordered, 1-based, copyable, nulls and duplicates allowed.
//
// One template serves every list. YaxListPtr<T> holds borrowed T* (it owns nothing); YaxListVal<T>
// holds values. Named instances follow the platform's convention, for example
//   using YaxListPtrYaxBody = YaxListPtr<YaxBody>;     using YaxListValShort = YaxListVal<short>;
// and may be declared over incomplete element types.
//
// Positions run from 1 to Size(); a position out of range is a fatal error. A list may be appended
// to while it is walked by position.
#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "YaxFatal.h"
#include "YaxString.h"
#include "YaxTypes.h"

template <class T>
class YaxList {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  YaxList() = default;
  explicit YaxList(int iSize) : _items(iSize > 0 ? iSize : 0) {}
  YaxList(std::initializer_list<T> iItems) : _items(iItems) {}

  int Size() const { return static_cast<int>(_items.size()); }
  bool IsEmpty() const { return _items.empty(); }

  // Appends and answers the new size.
  int Append(const T& iItem) {
    _items.push_back(iItem);
    return Size();
  }
  int Append(const YaxList& iOther) {
    // A copy first: the other list may be this one.
    const std::vector<T> added = iOther._items;
    _items.insert(_items.end(), added.begin(), added.end());
    return Size();
  }
  // Inserts before position iPos (1 to Size() + 1).
  void InsertAt(int iPos, const T& iItem) {
    if (iPos < 1 || iPos > Size() + 1) OutOfRange();
    _items.insert(_items.begin() + (iPos - 1), iItem);
  }

  // First position of iItem, or 0 when absent.
  int Locate(const T& iItem) const {
    const auto found = std::find(_items.begin(), _items.end(), iItem);
    return found == _items.end() ? 0 : static_cast<int>(found - _items.begin()) + 1;
  }
  bool Contains(const T& iItem) const { return Locate(iItem) != 0; }

  T& operator[](int iPos) {
    Check(iPos);
    return _items[iPos - 1];
  }
  const T& operator[](int iPos) const {
    Check(iPos);
    return _items[iPos - 1];
  }
  void Set(int iPos, const T& iItem) { (*this)[iPos] = iItem; }

  void RemovePosition(int iPos) {
    Check(iPos);
    _items.erase(_items.begin() + (iPos - 1));
  }
  // Removes the first occurrence and answers its position, 0 when absent.
  int RemoveValue(const T& iItem) {
    const int pos = Locate(iItem);
    if (pos) _items.erase(_items.begin() + (pos - 1));
    return pos;
  }
  void Swap(int iPos1, int iPos2) {
    Check(iPos1);
    Check(iPos2);
    std::swap(_items[iPos1 - 1], _items[iPos2 - 1]);
  }
  void RemoveAll() { _items.clear(); }
  void Empty() { _items.clear(); }
  // Grows with default values (null for pointers) or shrinks from the end.
  void Resize(int iSize) { _items.resize(iSize > 0 ? iSize : 0); }
  void Reserve(int iSize) { _items.reserve(iSize > 0 ? iSize : 0); }

  // Keeps the first occurrence of every item, in order.
  void RemoveDuplicates() {
    std::vector<T> kept;
    kept.reserve(_items.size());
    Seen seen;
    for (const T& item : _items)
      if (seen.Insert(item)) kept.push_back(item);
    _items = std::move(kept);
  }
  // Keeps the items that iOther also holds, in this list's order.
  void Intersect(const YaxList& iOther) {
    Seen other;
    for (const T& item : iOther._items) other.Insert(item);
    std::erase_if(_items, [&](const T& item) { return !other.Has(item); });
  }
  // Removes every item that iOther holds.
  void Subtract(const YaxList& iOther) {
    Seen other;
    for (const T& item : iOther._items) other.Insert(item);
    std::erase_if(_items, [&](const T& item) { return other.Has(item); });
  }

  // Ascending order of numbers.
  void Sort() { std::stable_sort(_items.begin(), _items.end()); }
  // Stable sort by a comparator answering negative, zero or positive: a follows b when
  // iCompare(a, b) > 0. A comparator that answers -1 both ways for equal items keeps their order.
  template <class Compare>
  void QuickSort(Compare iCompare) {
    std::stable_sort(_items.begin(), _items.end(),
                     [&](const T& a, const T& b) { return iCompare(b, a) > 0; });
  }

  friend bool operator==(const YaxList&, const YaxList&) = default;

  iterator begin() { return _items.begin(); }
  iterator end() { return _items.end(); }
  const_iterator begin() const { return _items.begin(); }
  const_iterator end() const { return _items.end(); }
  const std::vector<T>& Items() const { return _items; }

 private:
  void Check(int iPos) const {
    if (iPos <= 0 || iPos > Size()) OutOfRange();
  }
  [[noreturn]] static void OutOfRange() {
    YaxFatalError("AssertionFailed:iPos > 0 && iPos <= _Size", __FILE__, __LINE__);
  }

  // A set of items for the linear-time operations: hashed when the type can be, ordered when it
  // can be compared, and a plain scan otherwise.
  struct Seen {
    static constexpr bool kHashable = requires(const T& t) { std::hash<T>{}(t); };
    static constexpr bool kOrdered = requires(const T& a, const T& b) { a < b; };
    using Store = std::conditional_t<kHashable, std::unordered_set<T>,
                                     std::conditional_t<kOrdered, std::set<T>, std::vector<T>>>;
    Store store;
    bool Has(const T& iItem) const {
      if constexpr (kHashable || kOrdered)
        return store.count(iItem) != 0;
      else
        return std::find(store.begin(), store.end(), iItem) != store.end();
    }
    bool Insert(const T& iItem) {
      if constexpr (kHashable || kOrdered)
        return store.insert(iItem).second;
      else {
        if (Has(iItem)) return false;
        store.push_back(iItem);
        return true;
      }
    }
  };

  std::vector<T> _items;
};

template <class T>
using YaxListPtr = YaxList<T*>;
template <class T>
using YaxListVal = YaxList<T>;

using YaxListPtrNoxVoidP = YaxListPtr<void>;
using YaxRawCollPV = YaxListPtr<void>;
using YaxRawCollint = YaxListVal<int>;
using YaxRawColldouble = YaxListVal<double>;
using YaxListValShort = YaxListVal<short>;
using YaxListValYaxBoolean = YaxListVal<YaxBoolean>;
using YaxListValYaxString = YaxListVal<YaxString>;
using YaxRawCollYaxULONG32 = YaxListVal<YaxULONG32>;
