// The ordered sets of the live services: insertion order, constant-time look-up by address and by
// identifier, constant-time steps and removal.
#pragma once

#include <list>
#include <memory>
#include <unordered_map>

#include "YaxRuxLiveServices.h"

template <class T>
class YaxRuxLiveServices::Chain {
 public:
  // iKey is the address that walks hand out; iId 0 for objects without an identifier.
  T* Add(std::unique_ptr<T> iItem, const void* iKey, YaxULONG32 iId) {
    T* item = iItem.get();
    _nodes.push_back({std::move(iItem), iKey, iId});
    const auto position = std::prev(_nodes.end());
    _byKey.emplace(iKey, position);
    if (iId) _byId.emplace(iId, position);
    return item;
  }

  bool Contains(const void* iKey) const { return _byKey.count(iKey) != 0; }
  T* Find(const void* iKey) const {
    const auto found = _byKey.find(iKey);
    return found == _byKey.end() ? nullptr : found->second->item.get();
  }
  T* FindId(YaxULONG32 iId) const {
    const auto found = _byId.find(iId);
    return found == _byId.end() ? nullptr : found->second->item.get();
  }
  // The element after iKey, the first for null; null at the end and for an unknown key.
  T* Next(const void* iKey) const {
    if (!iKey) return _nodes.empty() ? nullptr : _nodes.front().item.get();
    const auto found = _byKey.find(iKey);
    if (found == _byKey.end()) return nullptr;
    const auto next = std::next(found->second);
    return next == _nodes.end() ? nullptr : next->item.get();
  }
  // Hands the element back to the caller, who lets it go.
  std::unique_ptr<T> Remove(const void* iKey) {
    const auto found = _byKey.find(iKey);
    if (found == _byKey.end()) return nullptr;
    const auto position = found->second;
    std::unique_ptr<T> item = std::move(position->item);
    if (position->id) _byId.erase(position->id);
    _byKey.erase(found);
    _nodes.erase(position);
    return item;
  }

  int Size() const { return static_cast<int>(_nodes.size()); }
  template <class Visit>
  void ForEach(Visit iVisit) const {
    for (const Node& node : _nodes) iVisit(*node.item);
  }

 private:
  struct Node {
    std::unique_ptr<T> item;
    const void* key;
    YaxULONG32 id;
  };
  std::list<Node> _nodes;
  std::unordered_map<const void*, typename std::list<Node>::iterator> _byKey;
  std::unordered_map<YaxULONG32, typename std::list<Node>::iterator> _byId;
};
