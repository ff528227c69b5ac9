// Reads a regular file: never a folder, a pipe or a device, whose opening or reading could block
// or never end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace koravel {

class FileReader {
public:
    // The file opened, or why it cannot be: "it is a folder", "it is not a regular file", or the
    // system's reason.
    static std::variant<FileReader, std::string> open(const std::filesystem::path& path);

    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&&) = delete;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // Up to size bytes into buffer: how many, 0 at the end of the file, or why they cannot be read.
    std::variant<std::size_t, std::string> read(char* buffer, std::size_t size);

private:
    explicit FileReader(std::intptr_t handle) : handle_(handle) {}

    std::intptr_t handle_;
};

}  // namespace koravel
