// Ownership across GLib's C interfaces: GObject references in GObjectPtr, and C++ values that a
// callback's user data, a signal's closure or an object's data owns (given with give_to_glib,
// freed by GLib through freed_by_glib or freed_with_closure, taken back with take_from_glib).
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace veltrano::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller owns (a "transfer full" result).
template <typename T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

// A copy of `value` that GLib owns from here on, as user data with one of the destroy notifiers
// below.
template <typename T>
gpointer give_to_glib(T value) {
  return new T(std::move(value));
}

// The destroy notifiers for what give_to_glib gave: a GDestroyNotify, and a GClosureNotify.
template <typename T>
void freed_by_glib(gpointer data) {
  delete static_cast<T*>(data);
}
template <typename T>
void freed_with_closure(gpointer data, GClosure*) {
  delete static_cast<T*>(data);
}

// Takes back what give_to_glib gave, where the callback itself ends its life.
template <typename T>
std::unique_ptr<T> take_from_glib(gpointer data) {
  return std::unique_ptr<T>(static_cast<T*>(data));
}

// `value`, owned by `object` under `key` until the object goes.
template <typename T>
T& attach_to(gpointer object, const char* key, T value) {
  gpointer owned = give_to_glib(std::move(value));
  g_object_set_data_full(G_OBJECT(object), key, owned, freed_by_glib<T>);
  return *static_cast<T*>(owned);
}

// What attach_to attached under `key`; the object must have it.
template <typename T>
T& attached_to(gpointer object, const char* key) {
  return *static_cast<T*>(g_object_get_data(G_OBJECT(object), key));
}

}  // namespace veltrano::gtk
