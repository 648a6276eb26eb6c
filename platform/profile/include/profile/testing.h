#pragma once
#include <filesystem>
#include <functional>

// Test seam: lets a test stop a write between the finished temporary file and the rename.
namespace profile::testing {

// Called with the temporary file just before it replaces the real one; a throw aborts the write,
// which then reports failure. An empty function removes the hook.
void setBeforeReplaceHook(std::function<void(const std::filesystem::path& tempFile)> hook);

}  // namespace profile::testing
