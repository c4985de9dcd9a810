/*
 * Steps the counter with a host's bar, a maximum step or neither, and checks which step is refused
 * and what is printed. The step refused by a host is read back with GetMaxStep and limits a second
 * counter, which has to stop there with the same trace.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "YaxNoxOutput.h"
#include "YaxNoxTransaction.h"
#include "carton/YaxVarNoxProgressBar.h"

namespace {

// A host's bar that asks to stop at its n-th call.
class StopAtCall : public YaxNoxProgressBar {
 public:
  explicit StopAtCall(int iCall) : _stopAt(iCall) {}
  // With 5, calls 1 to 4 answer 1, the fifth 0 and a sixth would answer 1 again.
  int SetProgress(double, double, int, const char*) override { return ++_calls == _stopAt ? 0 : 1; }
  int Calls() const { return _calls; }

 private:
  int _stopAt;
  int _calls = 0;
};

// Captures the general output for the life of the object.
class CapturedOut {
 public:
  CapturedOut() { YaxNoxOutput::AttachOut(&_text); }
  // Runs before _text is destroyed, so the output is not left with a dangling pointer.
  ~CapturedOut() { YaxNoxOutput::AttachOut(nullptr); }
  std::string Text() const { return _text.str(); }

 private:
  std::ostringstream _text;
};

// Steps until the counter refuses, at most iLimit times; answers the refused step or 0.
int StepsUntilStop(YaxVarNoxProgressBar& ioCounter, int iLimit) {
  for (int step = 1; step <= iLimit; ++step)
    if (!ioCounter.NextStep()) return step;
  // Steps count from 1, so 0 cannot be mistaken for a refused step.
  return 0;
}

}  // namespace

TEST(CartonProgress, WithoutBarOrLimitEveryStepGoesOn) {
  YaxVarNoxProgressBar counter(nullptr);
  EXPECT_EQ(StepsUntilStop(counter, 1000), 0);
  EXPECT_EQ(counter.GetMaxStep(), 0);
}

TEST(CartonProgress, MaximumStepStopsAtThatStepAndForever) {
  CapturedOut out;
  YaxVarNoxProgressBar counter(nullptr);
  counter.SetMaxStep(3);
  EXPECT_EQ(StepsUntilStop(counter, 10), 3);
  EXPECT_FALSE(counter.NextStep());
  EXPECT_EQ(out.Text().rfind("INTERRUPTED at step 3\n", 0), 0u) << out.Text();
}

TEST(CartonProgress, HostRefusalIsRecordedSoThatAReplayStopsAtTheSameStep) {
  StopAtCall host(5);
  std::string recordedTrace;
  int recordedMax = 0;
  {
    CapturedOut out;
    YaxVarNoxProgressBar counter(&host);
    EXPECT_EQ(StepsUntilStop(counter, 10), 5);
    EXPECT_FALSE(counter.NextStep());
    EXPECT_EQ(host.Calls(), 5) << "once refused, the host is not asked again";
    recordedMax = counter.GetMaxStep();
    // Without a newline, npos + 1 wraps to 0 and the trace stays empty, failing the comparison
    // below.
    recordedTrace = out.Text().substr(0, out.Text().find('\n') + 1);
  }
  EXPECT_EQ(recordedMax, 5);
  EXPECT_EQ(recordedTrace, "INTERRUPTED at step 5\n");

  CapturedOut out;
  YaxVarNoxProgressBar replay(nullptr);
  replay.SetMaxStep(recordedMax);
  EXPECT_EQ(StepsUntilStop(replay, 10), 5);
  EXPECT_EQ(out.Text(), recordedTrace);
}
