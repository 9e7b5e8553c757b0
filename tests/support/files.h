// Files as tests read and write them, whole and byte for byte, and the
// descriptors the test process holds open (a routine that leaks one shows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::test {

// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);
std::vector<uint8_t> FileByteVector(const std::filesystem::path& path);

// Puts bytes in a file, made or emptied first; false when it cannot be written.
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// How many descriptors this process has open.
int OpenDescriptors();

}  // namespace orvane::test
