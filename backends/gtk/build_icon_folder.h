// The program icon of an uninstalled build.
#pragma once

namespace veltrano::gtk {

// An uninstalled build keeps the program icon in an icon theme folder beside the executable;
// this adds it to the display's icon theme, once. Installed, the icon lies in the system's theme
// and the folder does not exist. Call on the main loop's thread, after the display is open.
void add_build_icon_folder();

}  // namespace veltrano::gtk
