// The Linux client: the shared program entry on the GTK backend.
#include "gtk_framework.h"
#include "main/program_entry.h"
#include "renderer_choice.h"

int main(int, char** argv) {
  veltrano::gtk::choose_renderer_for_machine();
  veltrano::gtk::GtkFramework framework(argv[0] != nullptr ? argv[0] : "veltrano");
  return veltrano::run_client(framework);
}
