#pragma once
// Replies reach the page through the shell's web-process extension: the window writes the reply's
// JSON text, with a terminating NUL, to a memory file and sends it to the page, and the extension
// decodes the mapped bytes into the page's value. As a script-message reply, a text of 100+ MB is
// built as a string here, serialized, copied to the web process and built again there: seconds on
// a blocklist.

namespace pelko::shell::detail {

// Window to page: the reply of call "(s)" key, its JSON text in one file descriptor.
inline constexpr const char* reply_text_message = "pelko-reply-text";
// Page to window, once the extension serves a page.
inline constexpr const char* reply_channel_ready_message = "pelko-reply-channel-ready";
// The page's function that takes (key, value); called with the key alone when the file could not
// be read or held no JSON text.
inline constexpr const char* page_reply_receiver = "__pelkoTakeReply";
// The script-message reply that says "the reply comes through the channel under this key":
// the marker, then the key. JSON text never starts with it.
inline constexpr char reply_key_marker = '@';
// Folder of the extension, beside the executable.
inline constexpr const char* web_extensions_folder = "web-extensions";

}  // namespace pelko::shell::detail
