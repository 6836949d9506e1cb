#include "internal/shell/launch_codec.hpp"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "internal/bridge/parse.hpp"

namespace korvalo::shell {

std::string EncodeLaunch(const Launch& launch) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  w.Key("cwd");
  w.String(launch.cwd.data(), static_cast<rapidjson::SizeType>(launch.cwd.size()));
  w.Key("argv");
  w.StartArray();
  for (const std::string& a : launch.argv) {
    w.String(a.data(), static_cast<rapidjson::SizeType>(a.size()));
  }
  w.EndArray();
  w.EndObject();
  std::string out(buf.GetString(), buf.GetSize());
  out.push_back('\n');
  return out;
}

// Reads a hand-over line with the same bounded reader as the bridge: any
// line, however nested, is refused with a reason rather than recursed into.
Result<Launch> DecodeLaunch(std::string_view line) {
  rapidjson::Document doc;
  if (auto parsed = bridge::ParseJson(line, doc, {.require_utf8 = false}); !parsed) {
    return Fail(parsed.error());
  }
  auto shape = [] { return Fail(R"(expected {"cwd": string, "argv": [string, ...]})"); };
  if (!doc.IsObject()) return shape();
  auto cwd = doc.FindMember("cwd");
  auto argv = doc.FindMember("argv");
  if (cwd == doc.MemberEnd() || !cwd->value.IsString()) return shape();
  if (argv == doc.MemberEnd() || !argv->value.IsArray()) return shape();
  Launch out;
  out.cwd.assign(cwd->value.GetString(), cwd->value.GetStringLength());
  for (const auto& a : argv->value.GetArray()) {
    if (!a.IsString()) return shape();
    out.argv.emplace_back(a.GetString(), a.GetStringLength());
  }
  return out;
}

std::string FormatArgs(std::span<const std::string> args) {
  std::string out = "[";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out.push_back(' ');
    // Control characters written out, so that an argument can neither end
    // the log line nor forge the next one.
    for (char c : args[i]) {
      auto b = static_cast<unsigned char>(c);
      if (c == '\n') {
        out.append("\\n");
      } else if (c == '\r') {
        out.append("\\r");
      } else if (c == '\t') {
        out.append("\\t");
      } else if (b < 0x20 || b == 0x7F) {
        out.append(fmt::format("\\x{:02x}", b));
      } else {
        out.push_back(c);
      }
    }
  }
  out.push_back(']');
  return out;
}

}  // namespace korvalo::shell
