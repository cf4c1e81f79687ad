/*
 * Tunes JavaScriptCore for this process in two ways: one function puts JIT threshold counts into
 * the environment, and the other turns the JIT off through the JSC options.
 */
#include "shell/detail/jit_thresholds.hpp"

#include <glib.h>
#include <jsc/jsc.h>

#include <utility>

namespace pelko::shell::detail {

void raise_jit_thresholds() {
  // Passed as g_setenv's overwrite flag, so a variable the user has already set keeps its own
  // value.
  constexpr gboolean keep_users_value = FALSE;
  constexpr std::pair<const char*, const char*> thresholds[] = {
      {"JSC_thresholdForJITAfterWarmUp", "50000"},
      {"JSC_thresholdForJITSoon", "10000"},
      {"JSC_thresholdForOptimizeAfterWarmUp", "10000"},
      {"JSC_thresholdForOptimizeAfterLongWarmUp", "10000"},
      {"JSC_thresholdForOptimizeSoon", "10000"},
  };
  for (const auto& [name, executions] : thresholds) g_setenv(name, executions, keep_users_value);
}

void interpret_own_scripts() { jsc_options_set_boolean(JSC_OPTIONS_USE_JIT, FALSE); }

}  // namespace pelko::shell::detail
