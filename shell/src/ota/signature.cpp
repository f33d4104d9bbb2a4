/*
 * Verifies a base64 minisign signature over downloaded bytes with a base64 public key, then
 * requires its trusted comment to name the expected version.
 */
#include "ota/signature.hpp"

#include "korvi/common/minisign.hpp"
#include "ota/manifest.hpp"

namespace korvi::ota {

Result<void> check_signed_for(const std::string& public_key, const std::string& signature,
                              std::string_view bytes, std::string_view version,
                              const std::string& wrong_version_text) {
  auto key_text = minisign::decode_base64_text(public_key);
  if (!key_text) return key_text.error();
  auto key = minisign::parse_public_key(*key_text);
  if (!key) return key.error();
  auto signature_file = minisign::decode_base64_text(signature);
  if (!signature_file) return signature_file.error();
  auto parsed = minisign::parse_signature(*signature_file);
  if (!parsed) return parsed.error();
  if (auto verified = minisign::verify(*key, *parsed, bytes); !verified) return verified.error();
  // This runs only after verify has succeeded, so signed_for reads the comment of an accepted
  // signature; a wrong or missing version fails with the caller's text.
  if (!signed_for(parsed->trusted_comment, version)) return fail(wrong_version_text);
  return {};
}

}  // namespace korvi::ota
