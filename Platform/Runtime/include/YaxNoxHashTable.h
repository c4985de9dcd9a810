// Hash tables whose entries keep the order in which they were inserted.
//
//   YaxNoxHashTable            a set of pointers
//   YaxNoxHashTableWithAssoc   a pointer associated with one pointer
//   YaxNoxHashSet<T>           a typed set of T*, for example
//                                using YaxDeclarativeManifoldHashTable =
//                                YaxNoxHashSet<YaxDeclarativeManifold>;
//
// Entries are addressed by a dense position 0 .. Size() - 1, which follows insertion order, also after
// removals. That order decides propagation, solver loading and the numbering in records, so it never
// depends on an address. Inserting a key that is present fails, answers false and keeps the first
// value. The null key is a key like any other. Tables own nothing they point to.
//
// Cost: insertion, look-up and removal take constant time on average. Access by position is
// constant time while nothing was removed since the table was last compacted, and logarithmic
// otherwise; the table compacts itself once removed entries outnumber the live ones, so any run of
// removals and accesses stays far from quadratic. A table may be walked by position while it grows or
// shrinks: read Size() again at each step.
#pragma once

#include <bit>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Key, class Value>
class YaxOrderedHashTable {
 public:
  int Size() const { return _live; }
  bool IsEmpty() const { return _live == 0; }

  // Adds the entry at the end; false, changing nothing, when the key is present.
  bool Insert(const Key& iKey, const Value& iValue) {
    if (!_index.try_emplace(iKey, _slots.size()).second) return false;
    _slots.push_back({iKey, iValue, true});
    ++_live;
    if (!_ranks.empty()) AppendRank();
    return true;
  }

  bool Contains(const Key& iKey) const { return _index.count(iKey) != 0; }
  // The value of the key, or null when it is absent; valid until the table changes.
  const Value* Find(const Key& iKey) const {
    const auto found = _index.find(iKey);
    return found == _index.end() ? nullptr : &_slots[found->second].value;
  }
  // The position of the key, -1 when absent.
  int Position(const Key& iKey) const {
    const auto found = _index.find(iKey);
    return found == _index.end() ? -1 : RankOf(found->second);
  }

  // Removes the entry of the key; false when absent. Later entries move down by one position.
  bool Remove(const Key& iKey) {
    const auto found = _index.find(iKey);
    if (found == _index.end()) return false;
    const std::size_t slot = found->second;
    _index.erase(found);
    _slots[slot].live = false;
    --_live;
    if (_live == 0)
      Empty();
    else if (HoleCount() > static_cast<std::size_t>(_live))
      Compact();
    else if (!_ranks.empty())
      AddRank(slot, -1);
    return true;
  }

  void Empty() {
    _slots.clear();
    _index.clear();
    _ranks.clear();
    _live = 0;
  }

  // The entry at a position in 0 .. Size() - 1 (checked by the caller).
  const Key& KeyAt(int iPos) const { return _slots[SlotOf(iPos)].key; }
  const Value& ValueAt(int iPos) const { return _slots[SlotOf(iPos)].value; }
  bool IsValidPosition(int iPos) const { return iPos >= 0 && iPos < _live; }

 private:
  struct Slot {
    Key key;
    Value value;
    bool live;
  };

  std::size_t HoleCount() const { return _slots.size() - static_cast<std::size_t>(_live); }

  std::size_t SlotOf(int iPos) const {
    if (HoleCount() == 0) return static_cast<std::size_t>(iPos);
    if (_ranks.empty()) BuildRanks();
    return SelectSlot(iPos + 1);
  }

  int RankOf(std::size_t iSlot) const {
    if (HoleCount() == 0) return static_cast<int>(iSlot);
    if (_ranks.empty()) BuildRanks();
    int rank = 0;  // live slots before iSlot: the prefix sum of the counts, 1-based tree
    for (std::size_t i = iSlot; i > 0; i -= i & (~i + 1)) rank += _ranks[i];
    return rank;
  }

  // Live slots are counted in a Fenwick tree (1-based: _ranks[i] sums slots i - lowbit(i) .. i - 1),
  // built on the first access by position after a removal and dropped at compaction.
  void BuildRanks() const {
    _ranks.assign(_slots.size() + 1, 0);
    for (std::size_t i = 1; i <= _slots.size(); ++i) {
      _ranks[i] += _slots[i - 1].live ? 1 : 0;
      const std::size_t parent = i + (i & (~i + 1));
      if (parent <= _slots.size()) _ranks[parent] += _ranks[i];
    }
  }
  void AddRank(std::size_t iSlot, int iDelta) {
    for (std::size_t i = iSlot + 1; i < _ranks.size(); i += i & (~i + 1)) _ranks[i] += iDelta;
  }
  void AppendRank() {
    // The new node covers slots n - lowbit(n) .. n - 1: its own count plus the nodes below it.
    const std::size_t n = _slots.size();
    int sum = 1;
    const std::size_t low = n & (~n + 1);
    for (std::size_t child = 1; child < low; child <<= 1) sum += _ranks[n - child];
    _ranks.push_back(sum);
  }
  // The slot of the k-th live entry, k from 1, by descending the tree.
  std::size_t SelectSlot(int iRank) const {
    std::size_t node = 0;
    for (std::size_t step = std::bit_floor(_slots.size()); step > 0; step >>= 1) {
      if (node + step < _ranks.size() && _ranks[node + step] < iRank) {
        node += step;
        iRank -= _ranks[node];
      }
    }
    return node;
  }

  void Compact() {
    std::erase_if(_slots, [](const Slot& slot) { return !slot.live; });
    for (std::size_t i = 0; i < _slots.size(); ++i) _index[_slots[i].key] = i;
    _ranks.clear();
  }

  std::vector<Slot> _slots;
  std::unordered_map<Key, std::size_t> _index;
  mutable std::vector<int> _ranks;
  int _live = 0;
};

class YaxNoxHashTable {
 public:
  bool Insert(void* iKey) { return _table.Insert(iKey, Unit{}); }
  bool Contains(void* iKey) const { return _table.Contains(iKey); }
  // The key itself when present, else null.
  void* Locate(void* iKey) const { return Contains(iKey) ? iKey : nullptr; }
  bool Remove(void* iKey) { return _table.Remove(iKey); }
  int Size() const { return _table.Size(); }
  bool IsEmpty() const { return _table.IsEmpty(); }
  void Empty() { _table.Empty(); }
  // The key at a position, null out of range.
  void* Get(int iPos) const { return _table.IsValidPosition(iPos) ? _table.KeyAt(iPos) : nullptr; }
  int Position(void* iKey) const { return _table.Position(iKey); }

 private:
  struct Unit {};
  YaxOrderedHashTable<void*, Unit> _table;
};

class YaxNoxHashTableWithAssoc {
 public:
  bool Insert(void* iKey, void* iValue) { return _table.Insert(iKey, iValue); }
  bool Contains(void* iKey) const { return _table.Contains(iKey); }
  // The value associated with the key, null when absent.
  void* Locate(void* iKey) const {
    void* const* value = _table.Find(iKey);
    return value ? *value : nullptr;
  }
  bool Remove(void* iKey) { return _table.Remove(iKey); }
  int Size() const { return _table.Size(); }
  bool IsEmpty() const { return _table.IsEmpty(); }
  void Empty() { _table.Empty(); }
  // The key and the value at a position, null out of range.
  void* GetKey(int iPos) const { return _table.IsValidPosition(iPos) ? _table.KeyAt(iPos) : nullptr; }
  void* GetValue(int iPos) const { return _table.IsValidPosition(iPos) ? _table.ValueAt(iPos) : nullptr; }
  int Position(void* iKey) const { return _table.Position(iKey); }

 private:
  YaxOrderedHashTable<void*, void*> _table;
};

// A typed set of pointers; T may be incomplete.
template <class T>
class YaxNoxHashSet {
 public:
  bool Insert(T* iItem) { return _table.Insert(iItem, Unit{}); }
  bool Contains(const T* iItem) const { return _table.Contains(const_cast<T*>(iItem)); }
  bool Remove(const T* iItem) { return _table.Remove(const_cast<T*>(iItem)); }
  int Size() const { return _table.Size(); }
  bool IsEmpty() const { return _table.IsEmpty(); }
  void Empty() { _table.Empty(); }
  // The item at a position, null out of range.
  T* Get(int iPos) const { return _table.IsValidPosition(iPos) ? _table.KeyAt(iPos) : nullptr; }
  int Position(const T* iItem) const { return _table.Position(const_cast<T*>(iItem)); }

 private:
  struct Unit {};
  YaxOrderedHashTable<T*, Unit> _table;
};
