// An owned, ordered list of snapshot objects with the walk of the relation services: the caller
// passes null to start and then the element last answered, and gets the next one; after the last,
// or for an element that the list does not hold, null and E_FAIL.
//
// The position of each element and the first element of each identifier are kept in maps, so a
// step of a walk and a look-up take constant time; the walk re-finds its place when other walks
// or look-ups ran in between.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "YaxTypes.h"

template <class T>
class YaxSnapshotList {
 public:
  // Takes ownership; null is refused.
  void Append(std::unique_ptr<T> iItem, YaxULONG32 iId = 0) {
    if (!iItem) return;
    T* item = iItem.get();
    _positions.emplace(item, _items.size());
    if (iId != 0) _firstById.emplace(iId, item);
    _items.push_back(std::move(iItem));
  }

  HRESULT Next(T*& ioItem) {
    std::size_t next = 0;
    if (ioItem) {
      const auto found = _positions.find(ioItem);
      next = found == _positions.end() ? _items.size() : found->second + 1;
    }
    if (next >= _items.size()) {
      ioItem = nullptr;
      return E_FAIL;
    }
    ioItem = _items[next].get();
    return S_OK;
  }

  // The first element of that identifier, or null.
  T* Find(YaxULONG32 iId) const {
    const auto found = _firstById.find(iId);
    return found == _firstById.end() ? nullptr : found->second;
  }

  int Size() const { return static_cast<int>(_items.size()); }
  bool IsEmpty() const { return _items.empty(); }
  const std::vector<std::unique_ptr<T>>& Items() const { return _items; }

 private:
  std::vector<std::unique_ptr<T>> _items;
  std::unordered_map<const T*, std::size_t> _positions;
  std::unordered_map<YaxULONG32, T*> _firstById;
};
