// A list of borrowed pointers that holds each element once, in the order of first arrival, with a
// hashed set beside it so that the test for an element already listed does not walk the list.
// The set serves look-ups only; every walk goes through the list.
#pragma once

#include <unordered_set>

#include "YaxList.h"

template <class T>
class YaxVarUniqueList {
 public:
  // False, and nothing changes, when iItem is null or listed already.
  bool Append(T* iItem) {
    if (!iItem || !_set.insert(iItem).second) return false;
    _list.Append(iItem);
    return true;
  }
  bool Contains(const T* iItem) const { return _set.count(const_cast<T*>(iItem)) != 0; }
  bool Remove(T* iItem) {
    if (!_set.erase(iItem)) return false;
    _list.RemoveValue(iItem);
    return true;
  }
  // Puts iNew in iOld's place; when iNew is listed already iOld is only removed.
  void Replace(T* iOld, T* iNew) {
    const int position = _list.Locate(iOld);
    if (!position) return;
    _set.erase(iOld);
    if (!iNew || Contains(iNew)) {
      _list.RemovePosition(position);
      return;
    }
    _list.Set(position, iNew);
    _set.insert(iNew);
  }
  void Clear() {
    _list.RemoveAll();
    _set.clear();
  }
  int Size() const { return _list.Size(); }
  bool IsEmpty() const { return _list.IsEmpty(); }
  T* operator[](int iPos) const { return _list[iPos]; }
  const YaxListPtr<T>& List() const { return _list; }
  auto begin() const { return _list.begin(); }
  auto end() const { return _list.end(); }

 private:
  YaxListPtr<T> _list;
  std::unordered_set<T*> _set;
};
