#pragma once
// The page is painted on the processor (its web views turn hardware acceleration off), so
// nothing in the program needs a GL display of its own.

namespace pelko::shell::detail {

// Tells GTK and WebKit so before either starts: GTK skips its GLX set-up, WebKit hands frames
// over in shared memory and its UI process opens no EGL display to look for a render device.
// That spares this process a GL driver (with Mesa's software one, about 20 MB and a tenth of a
// second of start-up).
// Values the user has set win. Call it while the process still has a single thread.
void prefer_cpu_rendering();

}  // namespace pelko::shell::detail
