#pragma once

namespace pelko::shell::web_extension {

// Keeps the page's process, and so the page, running when the display goes away, so that the page
// can still finish what the window's process asks of it before the program ends.
void keep_page_through_display_loss();

}  // namespace pelko::shell::web_extension
