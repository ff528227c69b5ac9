// A count's checkpoint: a header line that names the count and where it stands, its states and
// their counts, and a checksum of all that before it, so that a file cut, doubled or changed is
// refused rather than counted from.
#pragma once

#include "count/count_plan.h"
#include "count/pairing_count.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace koravel {

// CRC-64/XZ (ECMA-182 reflected, as xz writes it).
class Crc64 {
public:
    void add(std::string_view bytes);
    std::uint64_t value() const { return ~crc_; }

private:
    std::uint64_t crc_ = ~std::uint64_t{0};
};

struct CheckpointHeader {
    std::uint64_t numbers = 0;  // a hash of the numbers counted
    std::uint64_t order = 0;  // a hash of the order they are taken in
    unsigned pieceIndex = 0;
    unsigned pieces = 1;
    unsigned rank = 0;  // of the ranks of an MPI job
    unsigned ranks = 1;
    std::uint64_t turn = 0;  // the turn the states wait for
    std::uint64_t states = 0;
    unsigned countBits = 64;  // 64 or 128
};

std::uint64_t fingerprint(const std::vector<int>& values);

// "koravel-count checkpoint 3 numbers ... rank 1/1 turn ... counts 64\n".
std::string headerLine(const CheckpointHeader& header);

// "crc64 " and the checksum of all before it in 16 hex digits, the checkpoint's last line.
std::string checksumLine(std::uint64_t checksum);

// A state and its count as a checkpoint holds them: three little-endian 64-bit words.
inline constexpr std::size_t RecordBytes = 24;
void putRecord(std::string& bytes, State state, PairingCount count);

// Reads a checkpoint from its source a buffer at a time, checking its form as it goes; each
// failure is a line that says what is wrong.
class CheckpointReader {
public:
    explicit CheckpointReader(const CheckpointSource& source) : source_(source) {}

    std::optional<std::string> readHeader();
    const CheckpointHeader& header() const { return header_; }

    // The next of the header's states, or what is wrong.
    std::optional<std::string> next(State& state, PairingCount& count);
    // After the last state: the checksum matches and nothing follows it.
    std::optional<std::string> finish();

    static constexpr std::size_t BufferBytes = 1 << 20;

private:
    // At least need bytes in the buffer, false at the end of the file; failure_ on a failed read.
    bool fill(std::size_t need);
    std::string_view take(std::size_t bytes);

    const CheckpointSource& source_;
    std::vector<char> buffer_ = std::vector<char>(BufferBytes);
    std::size_t from_ = 0;
    std::size_t to_ = 0;
    std::optional<std::string> failure_;
    Crc64 crc_;
    CheckpointHeader header_;
    std::uint64_t read_ = 0;
};

}  // namespace koravel
