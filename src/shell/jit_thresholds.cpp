#include "shell/detail/jit_thresholds.hpp"

#include <glib.h>

#include <initializer_list>

namespace pelko::shell::detail {

void raise_jit_thresholds() {
  constexpr gboolean keep_users_value = FALSE;
  constexpr const char* executions = "10000";
  for (const char* name : {"JSC_thresholdForOptimizeAfterWarmUp", "JSC_thresholdForOptimizeAfterLongWarmUp",
                           "JSC_thresholdForOptimizeSoon"}) {
    g_setenv(name, executions, keep_users_value);
  }
}

}  // namespace pelko::shell::detail
