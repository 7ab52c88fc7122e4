// A DDE client for tests: records the conversation it was asked to open and
// every execute command it sent, and can be told to fail.
#pragma once

#include <string>
#include <vector>

#include "platform/dde.h"

namespace tavrix::testing {

class RecordingDde : public platform::DdeClient {
 public:
  // Set up by the test.
  bool failConnect = false;  // no server answers
  int failSendAt = 0;        // the Nth Execute (from 1) cannot be sent; 0: none

  // Recorded.
  std::string service, topic;  // of the last Connect
  int connectCalls = 0;
  int disconnectCalls = 0;
  int sendAttempts = 0;               // every Execute, sent or not
  std::vector<std::string> commands;  // the commands sent, in order

  bool Connect(const std::string& svc, const std::string& top) override;
  bool Connected() const override { return connected_; }
  bool Execute(const std::string& command) override;
  void Disconnect() override;

 private:
  bool connected_ = false;
};

}  // namespace tavrix::testing
