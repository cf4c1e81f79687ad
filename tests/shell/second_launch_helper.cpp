// A later launch of the smoke application: it must hand over to the running instance and end
// with the facility's code, before any window exists.
#include <cstdio>

#include "shell/builder.hpp"
#include "shell/single_instance.hpp"

int main() {
  using namespace pelko::shell;
  Context context;
  context.identity.identifier = "test.pelko.smoke";
  context.window.label = "main";
  bool window_made = false;
  auto app = Builder{}
                 .plugin(SingleInstance([](App&, std::vector<std::string>, std::string) {}))
                 .setup([&](App&) -> std::expected<void, std::string> {
                   window_made = true;
                   return {};
                 })
                 .build(context);
  if (!app) {
    std::fprintf(stderr, "build failed: %s\n", app.error().c_str());
    return 20;
  }
  const int code = app->run();
  return window_made ? 21 : code;
}
