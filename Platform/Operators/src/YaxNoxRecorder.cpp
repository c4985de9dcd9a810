/*
 * Passes the host's calls to the one session of the process and holds no state itself. Taking the
 * records empties the session, so the count restarts at 0.
 */
#include "YaxNoxRecorder.h"

#include "RecordingSession.h"

using torvane::records::RecordingSession;

void YaxNoxRecorder::Start() { RecordingSession::Instance().Start(); }
void YaxNoxRecorder::Stop() { RecordingSession::Instance().Stop(); }
bool YaxNoxRecorder::IsRecording() { return RecordingSession::Instance().IsRecording(); }
std::vector<YaxNoxRecord> YaxNoxRecorder::TakeRecords() { return RecordingSession::Instance().Take(); }
int YaxNoxRecorder::GetRecordCount() { return RecordingSession::Instance().GetRecordCount(); }
