// The rule that a form the service's page posts into a window of its own posts in the main
// window instead, with its body, as a script that each engine runs in every document of the view,
// frames included, before the document's own scripts, in the page's world. The client never
// opens a second window, and neither engine lets it carry a form's body into the main view when
// the form is reported as a new-window request: it would arrive as a GET of its address.
//
// In a document of the service's origin under a top-level document of the service, a POST
// submission to the service whose target would open or reach a new window (_blank, or a name
// that no window of the page bears, such as that of an empty pop-up the page opened) is sent to
// the top-level document instead: the engine submits it there as the page's own navigation,
// with its Referer and fetch metadata, and the navigation rules decide it as any other. The
// page's own target is put back at once. Submissions to another origin, GET forms and the forms
// of any other origin's documents are left to the new-window rules.
#pragma once

#include <string>
#include <string_view>

namespace veltrano {

// For the build's service origin.
std::string popup_form_script();

// For `service_origin` ("https://" and the host, as a document's origin reads).
std::string popup_form_script(std::string_view service_origin);

}  // namespace veltrano
