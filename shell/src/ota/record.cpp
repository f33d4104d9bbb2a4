/*
 * Converts the update record to and from JSON and answers whether a version is in its bad list.
 * ordered_json keeps keys in insertion order, which is what fixes the serialised key order.
 */
#include "ota/record.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace korvi::ota {
namespace {

using Json = nlohmann::ordered_json;

/// Reads an optional version key: absent and null both mean none; other types refuse.
bool read_optional_text(const Json& object, const char* key, std::optional<std::string>& out) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

UpdateRecord fresh_record(std::string fingerprint) {
  UpdateRecord record;
  record.fingerprint = std::move(fingerprint);
  return record;
}

std::optional<UpdateRecord> parse_record(std::string_view text) {
  // With exceptions off, text that is not JSON parses to a discarded value, which is not an
  // object, so it answers nothing like any other invalid record.
  const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  UpdateRecord record;
  const auto fingerprint = json.find("fingerprint");
  if (fingerprint == json.end() || !fingerprint->is_string()) return std::nullopt;
  record.fingerprint = fingerprint->get<std::string>();
  if (!read_optional_text(json, "active", record.active)) return std::nullopt;
  if (!read_optional_text(json, "staged", record.staged)) return std::nullopt;
  const auto pending = json.find("pending");
  if (pending == json.end() || !pending->is_boolean()) return std::nullopt;
  record.pending = pending->get<bool>();
  const auto bad = json.find("bad");
  if (bad == json.end() || !bad->is_array()) return std::nullopt;
  // One non-string entry rejects the whole record; duplicate entries are kept as they are.
  for (const auto& version : *bad) {
    if (!version.is_string()) return std::nullopt;
    record.bad.push_back(version.get<std::string>());
  }
  return record;
}

std::string serialise_record(const UpdateRecord& record) {
  Json json = Json::object();
  json["fingerprint"] = record.fingerprint;
  json["active"] = record.active ? Json(*record.active) : Json(nullptr);
  json["staged"] = record.staged ? Json(*record.staged) : Json(nullptr);
  json["pending"] = record.pending;
  json["bad"] = record.bad;
  // Invalid UTF-8 in any text is replaced instead of throwing, so odd version strings do not make
  // serialising throw.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool is_bad(const UpdateRecord& record, std::string_view version) {
  // Exact text comparison: "v1.4.0" and "1.4.0" are different entries.
  return std::find(record.bad.begin(), record.bad.end(), version) != record.bad.end();
}

}  // namespace korvi::ota
