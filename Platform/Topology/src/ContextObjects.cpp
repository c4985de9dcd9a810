// Journals and the location of diagnoses on cells.

#include "YaxNoxDiagnosis.h"
#include "YaxTopData.h"

// Records which old cells were replaced by which new ones and attaches cells to a diagnosis as its
// location. The journal only grows: Add, AddReplacement and Fill append entries in call order, and
// GetImages reads them back.
void YaxNoxJournalList::Add(Event iEvent, const YaxListPtrYaxCell& iOldCells,
                            const YaxListPtrYaxCell& iNewCells) {
  _entries.push_back({iEvent, iOldCells, iNewCells});
}

void YaxNoxJournalList::AddReplacement(YaxCell* iOldCell, const YaxListPtrYaxCell& iNewCells) {
  YaxListPtrYaxCell old;
  if (iOldCell) old.Append(iOldCell);
  // A null old cell always means Created, even if there are no new cells. An old cell with an
  // empty list was Deleted, otherwise Modified.
  const Event event = !iOldCell ? Event::Created : iNewCells.IsEmpty() ? Event::Deleted : Event::Modified;
  Add(event, old, iNewCells);
}

void YaxNoxJournalList::Fill(const YaxNoxJournalList& iOther) {
  // A copy first: the other journal may be this one.
  const std::vector<Entry> added = iOther._entries;
  _entries.insert(_entries.end(), added.begin(), added.end());
}

void YaxNoxJournalList::GetImages(const YaxCell* iOldCell, YaxListPtrYaxCell& oNewCells) const {
  // Matches from all entries are gathered in journal order. Images are not followed further: if A
  // became B and B became C, A gives only B.
  for (const Entry& entry : _entries)
    if (entry.oldCells.Contains(const_cast<YaxCell*>(iOldCell))) oNewCells.Append(entry.newCells);
}

HRESULT YaxGMBaseInfra::SetLocationToError(YaxSoftwareConfiguration* iConfiguration, YaxGeoFactory* iFactory,
                                           YaxNoxDiagnosis*& ioDiagnosis, const YaxListPtrYaxCell& iCells,
                                           const YaxRawCollint& iFirstInts,
                                           const YaxRawCollint& iSecondInts) {
  if (!ioDiagnosis) return E_FAIL;
  // Works on a copy of the list, so cells located earlier are kept. Null cells are skipped.
  YaxListPtrYaxCell located = ioDiagnosis->GetLocatedCells();
  for (YaxCell* cell : iCells)
    if (cell) located.Append(cell);
  ioDiagnosis->SetLocatedCells(located);
  return S_OK;
}
