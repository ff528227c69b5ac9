// Reads the expected reports kept beside the tests.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace koravel::golden {

// Returns the file's lines without their newlines, so a blank report line stays as an empty string
// and a final newline adds no entry. A file that cannot be opened throws instead of passing for an
// empty report.
inline std::vector<std::string> readLines(const std::string& name)
{
    std::ifstream file(std::string(GOLDEN_DIR) + "/" + name);
    if (!file)
        throw std::runtime_error("missing golden file " + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> withProgress()
{
    return readLines("with_progress.txt");
}
inline std::vector<std::string> finalOnly()
{
    return readLines("final_only.txt");
}

}  // namespace koravel::golden
