// ICU's UTS #46 implementation behind uts46_to_ascii.
#include <unicode/uidna.h>

#include "url/idna.h"

namespace veltrano::url_internal {
namespace {

// Opens ICU's instance on the first call and keeps the result, null included, so a failed open is
// not retried and both functions below then return false.
const UIDNA* uts46() {
  static const UIDNA* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* idna = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  return instance;
}

// ICU always checks hyphens and DNS lengths; those checks are off in the URL Standard.
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

}  // namespace

bool uts46_available() { return uts46() != nullptr; }

bool uts46_to_ascii(std::string_view domain, std::string& out) {
  const UIDNA* idna = uts46();
  if (idna == nullptr || domain.size() > INT32_MAX) return false;
  const std::size_t start = out.size();
  // A first guess: a 10-byte name gets 74 bytes, and a longer result takes another pass.
  std::size_t capacity = domain.size() + 64;
  for (;;) {
    out.resize(start + capacity);
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    // Reset on each pass, since ICU returns at once when handed a status that already holds a
    // failure.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                               out.data() + start, static_cast<int32_t>(capacity), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU returns the length it needs, which becomes the new capacity.
      capacity = static_cast<std::size_t>(length);
      continue;
    }
    // Faults in the name show in info.errors while status stays a success, so both are tested.
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) {
      out.resize(start);
      return false;
    }
    out.resize(start + static_cast<std::size_t>(length));
    return true;
  }
}

}  // namespace veltrano::url_internal
