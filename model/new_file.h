// The two steps every save shares: making a file that did not exist, and writing all of a
// buffer to it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace tolvane::model {

// A new file is nameless (O_TMPFILE) where the system allows, so that nothing stays whatever
// ends the process; Named forces the fallback every system has, a file under a free name.
enum class TNewFile { Nameless, Named };

// How many names are tried before a new file is given up.
inline constexpr int kNameTries = 100;

// Calls `make` with `name(0)`, `name(1)`, ... until it succeeds, fails for another reason than
// the name being taken (EEXIST), or kNameTries names were tried. The name that `make` took, or
// empty with errno set.
std::string TakeFreeName(const std::function<std::string(int attempt)>& name,
                         const std::function<bool(const std::string& path)>& make);

// A new file in `folder` with `mode`, opened for reading and writing: nameless where `kind` and
// the file system allow (`path` left empty), otherwise under the first free name that `name`
// gives (`path` set to it). -1 with errno set when none could be made; a folder that refuses a
// nameless file for any reason but lacking them is not tried again with a name.
int CreateNewFile(const std::string& folder, TNewFile kind, mode_t mode,
                  const std::function<std::string(int attempt)>& name, std::string& path);

// Writes every byte, again after an interruption. 0, or the errno of the failure (ENOSPC for a
// write that took nothing).
int WriteAll(int fd, std::string_view bytes);

// The system's temporary folder (TMPDIR, else /tmp).
std::string TemporaryFolder();

}  // namespace tolvane::model
