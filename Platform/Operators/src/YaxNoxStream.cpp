#include "YaxNoxStream.h"

#include "YaxFailureReport.h"

YaxNoxReplayContext::YaxNoxReplayContext()
    : _replay(YaxCountedPtr<YaxExtNoxReplay>::Attach(new YaxExtNoxReplay)) {}

YaxNoxReplayContext::YaxNoxReplayContext(YaxExtNoxReplay* iReplay, bool iMultipleRun, bool iFirstRun)
    : _replay(iReplay), _multipleRun(iMultipleRun), _firstRun(iFirstRun) {}

YaxNoxStream::YaxNoxStream() : _context(std::make_unique<YaxNoxReplayContext>()) {}

YaxNoxStream::YaxNoxStream(const std::vector<std::uint8_t>& iSavedForm) : YaxNoxStream() {
  if (YaxFailed(Load(iSavedForm))) SetFailed();
}

YaxExtNoxReplay* YaxNoxStream::GetReplayInCharge(const char* iCaller) const {
  YaxExtNoxReplay* replay = _context ? _context->GetReplay() : nullptr;
  if (!replay) YaxNoxnull(iCaller, __FILE__, __LINE__);
  return replay;
}
