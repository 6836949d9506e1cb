#pragma once
// Binders: register a handler's member function as a bound operation in one
// line. The arguments are decoded by the parameter types (int64_t: an integer
// id; an input struct: an object through its Fields()), then the call's result
// is written: a list (a vector, or Rows read as they are written) as an array
// or null, a record by the given writer, a Status as null.
//
//   bridge::Binder b(r, "korvalo/internal/lead.Handler.", this);
//   b.Bind("CreateLead", &Handler::CreateLead, WriteLead);
//   b.Bind("DeleteLead", &Handler::DeleteLead);
//
// An input struct T is decodable when a function `Fields(T&)` returning an
// array of bridge::Field is visible by argument-dependent lookup, i.e. declared
// in T's own namespace (not an anonymous one inside it).

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "internal/bridge/args.hpp"
#include "internal/bridge/registry.hpp"
#include "internal/bridge/reply.hpp"

namespace korvalo::bridge {
namespace bind_detail {

template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<Result<std::vector<T>>> : std::true_type {};
template <typename T>
struct IsRows : std::false_type {};
template <typename V>
struct IsRows<Rows<V>> : std::true_type {};

template <typename T>
CallStatus DecodeArg(const Args& args, size_t i, T& out) {
  if constexpr (std::is_same_v<T, int64_t>) {
    auto id = args.Id(i);
    if (!id) return std::unexpected(id.error());
    out = *id;
    return {};
  } else if constexpr (std::is_same_v<T, std::string>) {
    auto text = args.Text(i);
    if (!text) return std::unexpected(text.error());
    out = std::move(*text);
    return {};
  } else {
    const auto fields = Fields(out);
    return args.Object(i, fields);
  }
}

// Decodes argument 0..n-1 into in, stopping at the first failure.
template <typename Tuple, size_t... I>
CallStatus DecodeArgs(const Args& args, Tuple& in, std::index_sequence<I...>) {
  CallStatus s;
  (void)((s = DecodeArg(args, I, std::get<I>(in))) && ...);
  return s;
}

}  // namespace bind_detail

template <typename H>
class Binder {
 public:
  // REQUIRES: h outlives the registry's use of the bound operations.
  Binder(Registry& r, std::string_view prefix, H* h) : r_(&r), prefix_(prefix), h_(h) {}

  // write(JsonWriter&, const T&) writes one value of the result; omitted for a
  // function returning Status.
  template <typename R, typename... P, typename... Write>
  void Bind(std::string_view op, R (H::*fn)(P...), Write... write) {
    static_assert(sizeof...(Write) == (std::is_same_v<R, Status> ? 0 : 1));
    H* h = h_;
    // Appended rather than `prefix_ + std::string(op)`: g++ 12 at -O3 warns
    // falsely (-Wrestrict) on that operator+ once inlined.
    std::string name = prefix_;
    name.append(op);
    r_->Register(std::move(name),
                 [h, fn, write...](const Args& args, JsonWriter& w) -> CallStatus {
                   if (auto s = args.ExpectCount(sizeof...(P)); !s) return s;
                   std::tuple<std::remove_cvref_t<P>...> in;
                   if (auto s = bind_detail::DecodeArgs(args, in, std::index_sequence_for<P...>{});
                       !s) {
                     return s;
                   }
                   R result = std::apply([&](auto&... a) { return (h->*fn)(a...); }, in);
                   if constexpr (std::is_same_v<R, Status>) {
                     return ReplyStatus(result);
                   } else if constexpr (bind_detail::IsList<R>::value) {
                     return ReplyList(w, result, write...);
                   } else if constexpr (bind_detail::IsRows<R>::value) {
                     return ReplyRows(w, result, write...);
                   } else {
                     return Reply(w, result, write...);
                   }
                 });
  }

 private:
  Registry* r_;
  std::string prefix_;
  H* h_;
};

}  // namespace korvalo::bridge
