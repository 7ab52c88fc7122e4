#pragma once

#include <string>

namespace tavrix::platform {

// A DDE client conversation (DDEML on Windows).
class DdeClient {
 public:
  virtual ~DdeClient() = default;
  virtual bool Connect(const std::string& service, const std::string& topic) = 0;
  virtual bool Connected() const = 0;
  // An asynchronous execute transaction; false when it could not be sent.
  virtual bool Execute(const std::string& command) = 0;
  virtual void Disconnect() = 0;
};

}  // namespace tavrix::platform
