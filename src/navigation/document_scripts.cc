/*
 * Gathers the two page scripts into one list, frame restrictions first, form retargeting second.
 */
#include "navigation/document_scripts.h"

#include "navigation/foreign_frame_script.h"
#include "navigation/popup_form_script.h"

namespace veltrano {

std::vector<std::string> document_scripts() {
  return {foreign_frame_script(), popup_form_script()};
}

}  // namespace veltrano
