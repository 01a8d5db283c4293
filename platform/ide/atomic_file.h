#pragma once
// Replacing a file so that it holds either its old bytes or all of the new ones, never a part.

#include <filesystem>
#include <string>
#include <string_view>

namespace ide {

// The whole file; raises Failure naming it when it is missing, no regular file or unreadable.
std::string readWholeFile(const std::filesystem::path& file);

// Writes bytes to a temporary file beside file, then renames it over file, keeping file's
// permissions. Raises Failure naming the file; file is then unchanged.
void replaceFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace ide
