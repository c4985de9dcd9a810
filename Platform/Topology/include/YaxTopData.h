// Context objects that operators pass along: topology data, journals of cell changes, and the
// persistent-cell infrastructure.
//
// YaxTopData is a cheap value that borrows a software configuration and a journal (either may be
// null; neither is owned). A journal records which new cells replace which old ones; it can be
// filled from another journal, and the host reads its entries in order.
#pragma once

#include <string>
#include <vector>

#include "YaxList.h"
#include "YaxTopologyTypes.h"
#include "YaxTypes.h"

class YaxNoxDiagnosis;

class YaxNoxJournalList {
 public:
  // What became of the old cells.
  enum class Event : int { Modified = 1, Created = 2, Deleted = 3 };
  struct Entry {
    Event event = Event::Modified;
    YaxListPtrYaxCell oldCells;
    YaxListPtrYaxCell newCells;
  };

  // Neither argument is owned; the parent is only remembered.
  explicit YaxNoxJournalList(YaxSoftwareConfiguration* iConfiguration = nullptr,
                             YaxNoxJournalList* iParent = nullptr)
      : _configuration(iConfiguration), _parent(iParent) {}

  void Add(Event iEvent, const YaxListPtrYaxCell& iOldCells, const YaxListPtrYaxCell& iNewCells);
  // One old cell replaced by new ones (null old cell: created).
  void AddReplacement(YaxCell* iOldCell, const YaxListPtrYaxCell& iNewCells);
  // Appends every entry of the other journal, in order.
  void Fill(const YaxNoxJournalList& iOther);
  const std::vector<Entry>& GetEntries() const { return _entries; }
  // The new cells that replace an old cell, appended in order.
  void GetImages(const YaxCell* iOldCell, YaxListPtrYaxCell& oNewCells) const;
  bool IsEmpty() const { return _entries.empty(); }
  void Clear() { _entries.clear(); }
  YaxSoftwareConfiguration* GetSoftwareConfiguration() const { return _configuration; }
  YaxNoxJournalList* GetParent() const { return _parent; }

 private:
  YaxSoftwareConfiguration* _configuration;
  YaxNoxJournalList* _parent;
  std::vector<Entry> _entries;
};

class YaxTopData {
 public:
  YaxTopData(YaxSoftwareConfiguration* iConfiguration = nullptr, YaxNoxJournalList* iJournal = nullptr)
      : _configuration(iConfiguration), _journal(iJournal) {}

  YaxSoftwareConfiguration* GetSoftwareConfiguration() const { return _configuration; }
  YaxNoxJournalList* GetJournal() const { return _journal; }
  void SetSoftwareConfiguration(YaxSoftwareConfiguration* iConfiguration) { _configuration = iConfiguration; }
  void SetJournal(YaxNoxJournalList* iJournal) { _journal = iJournal; }

 private:
  YaxSoftwareConfiguration* _configuration;
  YaxNoxJournalList* _journal;
};

// The infrastructure that keeps cells persistent across operations; the library only makes one.
class YaxPersistentCellInfra {
 public:
  YaxPersistentCellInfra(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration = nullptr,
                         const char* iName = nullptr)
      : _factory(iFactory), _configuration(iConfiguration), _name(iName ? iName : "") {}
  YaxGeoFactory* GetFactory() const { return _factory; }
  YaxSoftwareConfiguration* GetSoftwareConfiguration() const { return _configuration; }

 private:
  YaxGeoFactory* _factory;
  YaxSoftwareConfiguration* _configuration;
  std::string _name;
};

class YaxGMBaseInfra {
 public:
  // Locates the diagnosis on the cells (kept in order, nulls left out), where the host reads them.
  // The diagnosis is kept (a null one is left null, and the call fails); the integer lists are
  // unused.
  static HRESULT SetLocationToError(YaxSoftwareConfiguration* iConfiguration, YaxGeoFactory* iFactory,
                                    YaxNoxDiagnosis*& ioDiagnosis, const YaxListPtrYaxCell& iCells,
                                    const YaxRawCollint& iFirstInts, const YaxRawCollint& iSecondInts);
};
