// The tests of the client's page scripts run them on the engine's own JavaScript interpreter.
#pragma once

#include <jsc/jsc.h>

#include <string>
#include <string_view>
#include <utility>

#include "gobject_ptr.h"

namespace veltrano::gtk {

struct Evaluation {
  bool completed = false;
  std::string text;  // the completion value as a string, or the exception's message
};

// Runs `code` in `context`; an exception is reported and cleared, so the context can go on.
inline Evaluation evaluate(JSCContext* context, std::string_view code) {
  auto value = adopt(jsc_context_evaluate(context, code.data(), static_cast<gssize>(code.size())));
  if (JSCException* exception = jsc_context_get_exception(context)) {
    Evaluation failed{.completed = false, .text = jsc_exception_get_message(exception)};
    jsc_context_clear_exception(context);
    return failed;
  }
  g_autofree char* text = jsc_value_to_string(value.get());
  return {.completed = true, .text = text};
}

// `code` in a context of its own: its value, or "exception: " and the message.
inline std::string evaluate_alone(std::string_view code) {
  auto context = adopt(jsc_context_new());
  Evaluation result = evaluate(context.get(), code);
  return result.completed ? std::move(result.text) : "exception: " + result.text;
}

}  // namespace veltrano::gtk
