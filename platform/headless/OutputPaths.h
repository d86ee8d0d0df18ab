#pragma once
// Where a run may write its outputs (the trace, screenshots, the monkey's replay script): only to
// regular files, never over the store or its companion files, and, for the paths a script names
// rather than the command line, only inside the folder the run was given for them.

#include <string>

namespace tk {

/// Why the run may not write `path`, or "" when it may: it is something other than a regular file
/// (a device such as /dev/full, a FIFO, a folder), or it is `storeFile` (when given), its journal or
/// a link to either.
[[nodiscard]] std::string OutputPathProblem(const std::string& path, const std::string& storeFile);

/// The same for a path that a script names: also "" only when it lies inside `folder` (after the
/// links of its folder are followed). A relative path counts from `folder`; `resolved` gets the path
/// to write.
[[nodiscard]] std::string ScriptOutputProblem(const std::string& path, const std::string& folder,
                                              const std::string& storeFile, std::string& resolved);

/// Opens `path` for writing, emptied, without blocking and only as a regular file; -1 with the
/// reason in `why`.
[[nodiscard]] int OpenOutputFile(const std::string& path, std::string& why);

} // namespace tk
