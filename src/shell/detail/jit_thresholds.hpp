#pragma once
// How soon the page's JavaScript engine hands a function to its compilers, and that the window's
// own engine never does.

namespace pelko::shell::detail {

// Raises the executions a function needs before JavaScriptCore's baseline compiler takes it, from
// 500 to 50,000, and before its optimizing (DFG) compiler takes it, from 1,000 to 10,000, through
// the environment that WebKit's processes inherit. The page's start runs much code a few thousand
// times and never again; compiling it costs the web process about 5 MB that stay after the start.
// Code that stays hot, such as the loops over a large store, passes the higher counts at once and
// is compiled as before.
// Values the user has set win. Call it while the process still has a single thread.
void raise_jit_thresholds();

// Turns JavaScriptCore's compilers off in this process alone (its processes keep theirs): the
// window's engine only turns replies into values, for which they do nothing, and their code and
// executable memory cost about 1 MB. Call it before the first JavaScriptCore value is made.
void interpret_own_scripts();

}  // namespace pelko::shell::detail
