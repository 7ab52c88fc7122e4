// tvrtool's entry: UTF-8 arguments in, UTF-8 text out.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/tvrtool/cli.h"

namespace {

int Main(const std::vector<std::string>& args, const tavrix::RegionalFormats& defaults) {
  std::string err;
  // Written as the commands make it; the tool buffers, so stdout need not.
  const tavrix::ByteWriter out = [](const char* data, size_t n) {
    return std::fwrite(data, 1, n, stdout) == n && std::fflush(stdout) == 0;
  };
  const int rc = tavrix::tvrtool::Run(args, defaults, tavrix::platform::SystemFiles(), out, err);
  if (!err.empty()) std::fputs(err.c_str(), stderr);
  return rc;
}

}  // namespace

#ifdef _WIN32
namespace tavrix::tvrtool {
std::string WideToUtf8(const wchar_t* s);  // tools/tvrtool/console_win32.cpp
void PrepareConsole();
}  // namespace tavrix::tvrtool

int wmain(int argc, wchar_t** argv) {
  tavrix::tvrtool::PrepareConsole();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(tavrix::tvrtool::WideToUtf8(argv[i]));
  return Main(args, tavrix::tvrtool::UserRegional().Formats());
}
#else
tavrix::platform::Regional& tavrix::tvrtool::UserRegional() {
  static tavrix::platform::DefaultRegional regional;
  return regional;
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return Main(args, tavrix::tvrtool::UserRegional().Formats());
}
#endif
