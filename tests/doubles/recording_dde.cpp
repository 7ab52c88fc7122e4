/*
 * Counts each call before its outcome is decided, so failed attempts show too.
 */
#include "tests/doubles/recording_dde.h"

namespace tavrix::testing {

bool RecordingDde::Connect(const std::string& svc, const std::string& top) {
  ++connectCalls;
  service = svc;
  topic = top;
  connected_ = !failConnect;
  return connected_;
}

bool RecordingDde::Execute(const std::string& command) {
  ++sendAttempts;
  // With failSendAt = 2 the second call fails and the third can succeed again.
  if (!connected_ || sendAttempts == failSendAt) return false;
  commands.push_back(command);
  return true;
}

void RecordingDde::Disconnect() {
  ++disconnectCalls;
  connected_ = false;
}

}  // namespace tavrix::testing
