// A DDEML client conversation. The instance is a Unicode one, so commands go
// out as UTF-16 text and Windows converts them for a server that wants ANSI
// text.
//
// Wine's DDEML decides by the data itself whether an execute string is
// Unicode: a UTF-16 text with any character above U+00FF (Cyrillic, say) is
// taken for ANSI bytes and comes out garbled, so the shell's Program Manager
// refuses the whole command. Under Wine such a command therefore goes out in
// the ANSI code page, which the server converts back with the same code page
// (letters that code page lacks arrive as question marks).
#include <windows.h>
#include <ddeml.h>

#include <string>
#include <vector>

#include "platform/dde.h"
#include "platform/win32/handles.h"
#include "platform/win32/instances.h"
#include "platform/win32/wide.h"

namespace tavrix::platform {
namespace {

using win32::Wide;

bool RunningOnWine() {
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

// The bytes of an execute command, with the terminating zero; none when the
// command cannot go whole.
std::vector<BYTE> CommandBytes(const std::wstring& text) {
  bool beyondLatin1 = false;
  for (wchar_t c : text) beyondLatin1 = beyondLatin1 || c > 0xFF;
  if (beyondLatin1 && RunningOnWine()) {
    // Only as it is: a name narrowed to another letter would make the group
    // name another file. Nothing (no command) when the code page lacks a letter.
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) return {};
    std::vector<BYTE> ansi(n, 0);
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, reinterpret_cast<char*>(ansi.data()),
                        n, nullptr, &lossy);
    if (lossy) return {};
    return ansi;
  }
  const BYTE* p = reinterpret_cast<const BYTE*>(text.c_str());
  return std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(wchar_t));
}

HDDEDATA CALLBACK ClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;  // a client has nothing to answer; completed executes are not looked at
}

// The DDEML instance (ended last) and its conversation.
struct DdeInstanceTraits {
  using Handle = DWORD;
  static Handle Empty() { return 0; }
  static bool Close(Handle h) { return DdeUninitialize(h) != FALSE; }
};
struct ConversationTraits {
  using Handle = HCONV;
  static Handle Empty() { return nullptr; }
  static bool Close(Handle h) { return DdeDisconnect(h) != FALSE; }
};

// A string handle of an instance, freed with it in mind.
class DdeString {
 public:
  DdeString(DWORD instance, const std::wstring& text)
      : instance_(instance), h_(DdeCreateStringHandleW(instance, text.c_str(), CP_WINUNICODE)) {}
  ~DdeString() {
    if (h_) DdeFreeStringHandle(instance_, h_);
  }
  DdeString(const DdeString&) = delete;
  DdeString& operator=(const DdeString&) = delete;
  HSZ Get() const { return h_; }

 private:
  DWORD instance_;
  HSZ h_;
};

class Win32DdeClient final : public DdeClient {
 public:
  bool Connect(const std::string& service, const std::string& topic) override {
    Disconnect();
    if (!instance_) {
      DWORD instance = 0;
      if (DdeInitializeW(&instance, ClientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return false;
      instance_.Reset(instance);
    }
    const DdeString hszService(instance_.Get(), Wide(service)), hszTopic(instance_.Get(), Wide(topic));
    if (hszService.Get() && hszTopic.Get())
      conv_.Reset(DdeConnect(instance_.Get(), hszService.Get(), hszTopic.Get(), nullptr));
    return static_cast<bool>(conv_);
  }

  // False also once the server has ended the conversation from its side.
  bool Connected() const override {
    if (!conv_) return false;
    CONVINFO info{};
    info.cb = sizeof info;
    return DdeQueryConvInfo(conv_.Get(), QID_SYNC, &info) != 0 && (info.wStatus & ST_CONNECTED) != 0;
  }

  bool Execute(const std::string& command) override {
    if (!conv_) return false;
    std::vector<BYTE> data = CommandBytes(Wide(command));
    if (data.empty()) return false;
    DWORD transaction = 0;
    // Asynchronous: what comes back is only a success flag, no data to free.
    const HDDEDATA sent = DdeClientTransaction(data.data(), static_cast<DWORD>(data.size()), conv_.Get(),
                                               nullptr, 0, XTYP_EXECUTE, TIMEOUT_ASYNC, &transaction);
    return sent != nullptr;
  }

  void Disconnect() override { conv_.Reset(); }

 private:
  win32::Owned<DdeInstanceTraits> instance_;  // declared first: it ends after the conversation
  win32::Owned<ConversationTraits> conv_;
};

}  // namespace

std::unique_ptr<DdeClient> MakeWin32DdeClient() { return std::make_unique<Win32DdeClient>(); }

}  // namespace tavrix::platform
