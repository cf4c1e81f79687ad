#pragma once

#include <tuple>

#include "lib/dispatch/argument_binding.hpp"
#include "lib/dispatch/command_table.hpp"
#include "lib/dispatch/reply.hpp"

namespace pelko::lib {
namespace detail {

template <class T>
T& unwrap(T* bound) {
  return *bound;
}
template <class T>
T unwrap(std::optional<T>& bound) {
  return std::move(*bound);
}

}  // namespace detail

// A command whose parameters are bound in the given order from their sources.
template <class Fn, class... Params>
Command bound_command(std::string_view name, Fn fn, Params... params) {
  return Command{name, false, [fn, params...](Invocation& call) {
                   std::optional<std::string> error;
                   // A braced list is evaluated left to right: the first failure decides.
                   auto values = std::tuple{lib::bind(params, call.command, call.args, call.app, error)...};
                   if (error) {
                     call.reply(error_reply(std::move(*error)));
                     return;
                   }
                   // The arguments taken by value (a whole hosts text on import) end with the
                   // call, before the reply is written.
                   auto result = std::apply([&](auto&... bound) { return fn(detail::unwrap(bound)...); }, values);
                   call.reply(to_reply(std::move(result)));
                 }};
}

// The same, run as a task of the async runtime.
template <class Fn, class... Params>
Command async_command(std::string_view name, Fn fn, Params... params) {
  Command command = bound_command(name, fn, params...);
  command.asynchronous = true;
  return command;
}

}  // namespace pelko::lib
