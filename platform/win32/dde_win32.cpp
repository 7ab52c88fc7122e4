// A DDEML client conversation. The instance is a Unicode one, so commands go
// out as UTF-16 text; DDEML converts them for a server that wants ANSI text.
#include <windows.h>
#include <ddeml.h>

#include "platform/dde.h"
#include "platform/win32/instances.h"
#include "platform/win32/wide.h"

namespace tavrix::platform {
namespace {

using win32::Wide;

HDDEDATA CALLBACK ClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;  // a client has nothing to answer; completed executes are not looked at
}

class Win32DdeClient final : public DdeClient {
 public:
  ~Win32DdeClient() override {
    Disconnect();
    if (instance_) DdeUninitialize(instance_);
  }

  bool Connect(const std::string& service, const std::string& topic) override {
    Disconnect();
    if (!instance_ &&
        DdeInitializeW(&instance_, ClientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
      instance_ = 0;
      return false;
    }
    const std::wstring wservice = Wide(service), wtopic = Wide(topic);
    HSZ hszService = DdeCreateStringHandleW(instance_, wservice.c_str(), CP_WINUNICODE);
    HSZ hszTopic = DdeCreateStringHandleW(instance_, wtopic.c_str(), CP_WINUNICODE);
    if (hszService && hszTopic) conv_ = DdeConnect(instance_, hszService, hszTopic, nullptr);
    if (hszService) DdeFreeStringHandle(instance_, hszService);
    if (hszTopic) DdeFreeStringHandle(instance_, hszTopic);
    return conv_ != nullptr;
  }

  bool Connected() const override { return conv_ != nullptr; }

  bool Execute(const std::string& command) override {
    if (!conv_) return false;
    std::wstring text = Wide(command);
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));  // with its zero
    DWORD transaction = 0;
    HDDEDATA sent = DdeClientTransaction(reinterpret_cast<LPBYTE>(text.data()), bytes, conv_, nullptr,
                                         CF_UNICODETEXT, XTYP_EXECUTE, TIMEOUT_ASYNC, &transaction);
    return sent != nullptr;
  }

  void Disconnect() override {
    if (!conv_) return;
    DdeDisconnect(conv_);
    conv_ = nullptr;
  }

 private:
  DWORD instance_ = 0;
  HCONV conv_ = nullptr;
};

}  // namespace

std::unique_ptr<DdeClient> MakeWin32DdeClient() { return std::make_unique<Win32DdeClient>(); }

}  // namespace tavrix::platform
