#pragma once
// Maps request paths of the app origin to the packed page files.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "internal/embed/embed.hpp"

namespace korvalo::shell {

// Returns the packed file for a request path as WebKit reports it (leading
// '/', possibly percent-encoded); "/" is "index.html". Returns nullptr for
// anything else: paths not in the table, empty/"."/".." segments (encoded or
// not), a trailing '/', backslashes, NUL bytes and malformed escapes.
// The relative file path a request path names under the same rules, or
// nullopt when it is refused; "/" is "index.html".
std::optional<std::string> AssetRelativePath(std::string_view path);

const embed::File* ResolveAsset(std::span<const embed::File> files, std::string_view path);

// The MIME type of a packed file, chosen by its extension (any case);
// "application/octet-stream" when unknown. Bare types without parameters:
// WebKit compares a custom scheme's type as a whole when nosniff is set.
std::string_view ContentTypeFor(std::string_view file_path);

}  // namespace korvalo::shell
