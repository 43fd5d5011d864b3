#include "navigation/allow_login_prompt.h"

#include "navigation/classify_link.h"

namespace veltrano {

bool allow_login_prompt(const Url& url, RequestFrame frame) {
  // Neither engine says for certain which document asks (WebKitGTK reports only the origin), so
  // an unplaced request counts as the page's own: a foreign one still fails on its address.
  return frame != RequestFrame::Subframe && classify_link(url) == LinkClass::Internal;
}

}  // namespace veltrano
