/*
 * Turns one request body into a Response. Handle checks the size, parses with ParseJson's depth
 * and UTF-8 limits, and reads "name" and "args". It then looks up the bound operation and runs it
 * with a JsonWriter over a BodyBuffer sized from that operation's last result. A failure at any
 * step becomes an ErrorBody with 400, 404 or 500. Register fills the map before serving; after
 * that Handle only reads it, except for the atomic last_size.
 */
#include "internal/bridge/registry.hpp"

#include <fmt/format.h>

#include "internal/bridge/parse.hpp"
#include "internal/text/quote.hpp"

namespace korvalo::bridge {

void Registry::Register(std::string name, Operation op) {
  // operator[] creates the entry for a new name; registering a name again replaces only its op and
  // keeps last_size.
  ops_[std::move(name)].op = std::move(op);
}

std::string ErrorBody(std::string_view kind, std::string_view message) {
  BodyBuffer buf(kind.size() + message.size() + 32);
  JsonWriter w(buf);
  w.StartObject();
  Key(w, "kind");
  WriteText(w, kind);
  Key(w, "message");
  WriteText(w, message);
  w.EndObject();
  return buf.Take();
}

Response TooLargeResponse() {
  return Response{400, ErrorBody(kTypeError, fmt::format("invalid request body: larger than {} MiB",
                                                         kMaxRequestBody >> 20))};
}

Response Registry::Handle(std::string_view request_body) const {
  auto type_error = [](std::string msg) { return Response{400, ErrorBody(kTypeError, msg)}; };
  if (request_body.size() > kMaxRequestBody) return TooLargeResponse();
  rapidjson::Document doc;
  if (auto parsed = ParseJson(request_body, doc); !parsed) {
    return type_error("invalid request body: " + parsed.error());
  }
  if (!doc.IsObject()) return type_error("invalid request body: expected an object");
  auto name_it = doc.FindMember("name");
  if (name_it == doc.MemberEnd() || !name_it->value.IsString()) {
    return type_error("invalid request body: \"name\" must be a string");
  }
  std::string_view name(name_it->value.GetString(), name_it->value.GetStringLength());
  // Static and never written, so an absent or null "args" is read as an empty array on every call.
  static const rapidjson::Value kNoArgs(rapidjson::kArrayType);
  const rapidjson::Value* args = &kNoArgs;
  if (auto a = doc.FindMember("args"); a != doc.MemberEnd() && !a->value.IsNull()) {
    if (!a->value.IsArray()) return type_error("invalid request body: \"args\" must be an array");
    args = &a->value;
  }
  auto op = ops_.find(std::string(name));
  if (op == ops_.end()) {
    return Response{
        404, ErrorBody(kReferenceError, fmt::format("unknown operation {}",
                                                    text::QuoteCut(name, text::kMaxQuoted)))};
  }
  if (fail_hook_) {
    if (auto msg = fail_hook_(name)) return Response{500, ErrorBody(kRuntimeError, *msg)};
  }
  // With no dot, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept;
  // "a.Handler.CreateLead" gives "CreateLead".
  std::string_view short_name = name.substr(name.rfind('.') + 1);
  const Bound& bound = op->second;
  const size_t last = bound.last_size.load(std::memory_order_relaxed);
  // A little room over the last size: a list that grew by a few rows still
  // fits, and so does the writer's reserve for the longest text.
  BodyBuffer buf(last == 0 ? 0 : last + last / 16 + 4096);
  JsonWriter w(buf);
  auto r = bound.op(Args(short_name, *args), w);
  // Also after a failure: an import that stopped part way has kept rows.
  if (after_call_hook_) after_call_hook_(name);
  if (!r) {
    int status = r.error().kind == kTypeError ? 400 : 500;
    return Response{status, ErrorBody(r.error().kind, r.error().message)};
  }
  // An operation that wrote no complete value answers the literal null.
  if (!w.IsComplete()) return Response{200, "null"};
  // Only successful results update the hint; relaxed order is enough because a stale size only
  // changes the starting capacity.
  bound.last_size.store(buf.size(), std::memory_order_relaxed);
  return Response{200, buf.Take()};
}

}  // namespace korvalo::bridge
