/*
 * Adds the executable's sibling "icons" folder to the icon search path.
 */
#include "build_icon_folder.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <utility>

namespace veltrano::gtk {

void add_build_icon_folder() {
  static bool looked = false;
  if (std::exchange(looked, true)) return;
  std::error_code error;
  const std::filesystem::path icons =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "icons";
  // The first test reads the symlink's error; is_directory then reuses the variable, so the order
  // matters.
  if (error || !std::filesystem::is_directory(icons, error)) return;
  gtk_icon_theme_add_search_path(gtk_icon_theme_get_for_display(gdk_display_get_default()),
                                 icons.c_str());
}

}  // namespace veltrano::gtk
