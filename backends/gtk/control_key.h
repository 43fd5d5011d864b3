// A key pressed with Ctrl and no other modifier, as the client's own page keys are.
#pragma once

#include <gdk/gdk.h>

namespace veltrano::gtk {

// True for Ctrl+`lower` (or its upper case, as Caps Lock gives it) with no other modifier.
inline bool is_control_key(guint keyval, GdkModifierType state, guint lower, guint upper) {
  const auto modifiers =
      state & (GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SHIFT_MASK | GDK_SUPER_MASK);
  return modifiers == GDK_CONTROL_MASK && (keyval == lower || keyval == upper);
}

}  // namespace veltrano::gtk
