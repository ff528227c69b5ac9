/*
 * Writes and reads back a count's saved states as a text header, 24-byte binary records and a text
 * checksum line. The writing side is free functions that produce the pieces; CheckpointReader
 * takes them apart again in the same order. A reader is used once, front to back: readHeader(),
 * then next() once for each of the header's states, then finish(). All three draw on one buffer
 * through fill() and take(), and the first two feed the running checksum that finish() compares
 * with the last line.
 */
#include "count/checkpoint.h"

#include "count/state_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace koravel {
namespace {

constexpr std::string_view Magic = "koravel-count checkpoint ";
constexpr unsigned Version = 3;
constexpr std::string_view ChecksumName = "crc64 ";
// "crc64 ", 16 hex digits and the newline: 23 bytes. It has to match what checksumLine() writes,
// since finish() takes exactly this many.
constexpr std::size_t TrailerBytes = 6 + 16 + 1;
// A header is a line of a few numbers; a longer first line is not one.
constexpr std::size_t LongestHeader = 256;

// Eight tables, so that eight bytes are taken in one step.
using CrcTables = std::array<std::array<std::uint64_t, 256>, 8>;

// Table 0 holds the CRC step for one byte; table k holds the same byte's effect after k further
// zero bytes, each row derived from the table before it. That lets add() look up eight bytes
// separately and XOR the results.
CrcTables makeCrcTables()
{
    constexpr std::uint64_t Polynomial = 0xC96C5795D7870F42ULL;
    CrcTables tables{};
    for (std::uint64_t byte = 0; byte < 256; ++byte) {
        std::uint64_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? Polynomial : 0);
        tables[0][byte] = crc;
    }
    for (std::size_t byte = 0; byte < 256; ++byte) {
        for (std::size_t table = 1; table < 8; ++table)
            tables[table][byte] = (tables[table - 1][byte] >> 8) ^ tables[0][tables[table - 1][byte] & 0xFF];
    }
    return tables;
}

// The tables are built on the first call and shared from then on; C++ makes that initialisation
// happen once even with several threads.
const CrcTables& crcTables()
{
    static const CrcTables tables = makeCrcTables();
    return tables;
}

// Assembles the word from its highest byte down, so the value is little-endian on every machine.
// The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended into the upper
// bits.
std::uint64_t wordAt(const char* bytes)
{
    std::uint64_t word = 0;
    for (int at = 7; at >= 0; --at)
        word = (word << 8) | static_cast<unsigned char>(bytes[at]);
    return word;
}

void putWord(std::string& bytes, std::uint64_t word)
{
    for (int at = 0; at < 8; ++at)
        bytes += static_cast<char>((word >> (8 * at)) & 0xFF);
}

std::string hex(std::uint64_t value)
{
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
    const std::string text(digits.data(), end);
    // to_chars writes no leading zeros, so 0x1f would be two digits; padding to 16 keeps the
    // trailer's length fixed.
    return std::string(16 - text.size(), '0') + text;
}

// The fields of a header, in their order, each a name and a whole number; the piece is K/M.
class HeaderFields {
public:
    explicit HeaderFields(std::string_view line) : rest_(line) {}

    bool number(std::string_view name, std::uint64_t& value, char end = ' ')
    {
        if (!rest_.starts_with(name) || rest_.size() <= name.size() || rest_[name.size()] != ' ')
            return false;
        rest_.remove_prefix(name.size() + 1);
        return digits(value, end);
    }

    // The number may end at the given separator or at the end of the text, which is how the last
    // field ends once the newline is cut off. With '/', "3/8 rank" gives 3 and leaves "8 rank".
    // Signs, leading blanks and values beyond 64 bits are refused.
    bool digits(std::uint64_t& value, char end)
    {
        const auto [stop, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        if (error != std::errc{} || stop == rest_.data() || (stop != rest_.data() + rest_.size() && *stop != end))
            return false;
        rest_.remove_prefix(static_cast<std::size_t>(stop - rest_.data()));
        if (!rest_.empty())
            rest_.remove_prefix(1);
        return true;
    }

    bool done() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

std::string damaged(const std::string& what)
{
    return "the checkpoint is damaged: " + what;
}

}  // namespace

// Input may arrive in pieces of any length with the same result, because the tail loop leaves the
// same state as the eight-byte loop. The first of eight bytes uses table 7, as seven more follow
// it.
void Crc64::add(std::string_view bytes)
{
    const CrcTables& tables = crcTables();
    std::uint64_t crc = crc_;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        crc ^= wordAt(bytes.data() + at);
        crc = tables[7][crc & 0xFF] ^ tables[6][(crc >> 8) & 0xFF] ^ tables[5][(crc >> 16) & 0xFF]
            ^ tables[4][(crc >> 24) & 0xFF] ^ tables[3][(crc >> 32) & 0xFF] ^ tables[2][(crc >> 40) & 0xFF]
            ^ tables[1][(crc >> 48) & 0xFF] ^ tables[0][crc >> 56];
    }
    for (; at < bytes.size(); ++at)
        crc = (crc >> 8) ^ tables[0][(crc ^ static_cast<unsigned char>(bytes[at])) & 0xFF];
    crc_ = crc;
}

// The hash so far enters each step, so the sequence counts as well as the values; an empty list
// gives the starting constant.
std::uint64_t fingerprint(const std::vector<int>& values)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const int value : values)
        hash = mix(hash ^ static_cast<std::uint64_t>(value));
    return hash;
}

// Piece and rank are counted from 0 in memory and from 1 in the file, so index 0 of 1 reads "1/1".
// readHeader() expects these names in this order, so both change together, along with Version.
std::string headerLine(const CheckpointHeader& header)
{
    return std::string(Magic) + std::to_string(Version) + " numbers " + std::to_string(header.numbers) + " order "
        + std::to_string(header.order) + " piece " + std::to_string(header.pieceIndex + 1) + "/"
        + std::to_string(header.pieces) + " rank " + std::to_string(header.rank + 1) + "/"
        + std::to_string(header.ranks) + " turn " + std::to_string(header.turn) + " states "
        + std::to_string(header.states) + " counts " + std::to_string(header.countBits) + "\n";
}

std::string checksumLine(std::uint64_t checksum)
{
    return std::string(ChecksumName) + hex(checksum) + "\n";
}

// The count's low word goes before its high word; next() reads them at offsets 8 and 16.
void putRecord(std::string& bytes, State state, PairingCount count)
{
    putWord(bytes, state);
    putWord(bytes, static_cast<std::uint64_t>(count));
    putWord(bytes, static_cast<std::uint64_t>(count >> 64));
}

// Moves the unread bytes to the front, then reads until need is met, since a source may deliver
// less than asked. Zero bytes mean the end of the file. False alone does not tell that from a
// failed read, so callers look at failure_. The need must not exceed BufferBytes.
bool CheckpointReader::fill(std::size_t need)
{
    if (to_ - from_ >= need)
        return true;
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(from_), buffer_.begin() + static_cast<std::ptrdiff_t>(to_),
        buffer_.begin());
    to_ -= from_;
    from_ = 0;
    while (to_ < need) {
        const auto got = source_(buffer_.data() + to_, buffer_.size() - to_);
        if (const auto* failure = std::get_if<std::string>(&got)) {
            failure_ = "cannot read the checkpoint: " + *failure;
            return false;
        }
        if (std::get<std::size_t>(got) == 0)
            return false;
        to_ += std::get<std::size_t>(got);
    }
    return true;
}

// The view points into the buffer and holds only until the next fill(), which may move or
// overwrite those bytes. The caller must have filled that many first.
std::string_view CheckpointReader::take(std::size_t bytes)
{
    const std::string_view taken(buffer_.data() + from_, bytes);
    from_ += bytes;
    return taken;
}

std::optional<std::string> CheckpointReader::readHeader()
{
    // The result is ignored because a whole checkpoint with few or no states can be shorter than
    // 256 bytes; only a failed read or an empty file matters here.
    fill(LongestHeader);
    if (failure_)
        return failure_;
    if (to_ == 0)
        return "the checkpoint is empty";
    const std::string_view start(buffer_.data(), std::min(to_, LongestHeader));
    const std::size_t end = start.find('\n');
    if (!start.starts_with(Magic) || end == std::string_view::npos)
        return "the file is not a checkpoint of koravel-report";
    const std::string_view line = start.substr(0, end);
    HeaderFields fields(line.substr(Magic.size()));
    std::uint64_t version = 0;
    if (!fields.digits(version, ' '))
        return "the file is not a checkpoint of koravel-report";
    // Checked before the other fields, so that another format is reported as such and not as
    // damage.
    if (version != Version)
        return "the checkpoint is of format " + std::to_string(version) + ", which this koravel-report ("
            + std::to_string(Version) + ") does not read; count again without --resume";
    std::uint64_t index = 0;
    std::uint64_t pieces = 0;
    std::uint64_t rank = 0;
    std::uint64_t ranks = 0;
    std::uint64_t bits = 0;
    // The limits on pieces and ranks keep the casts below from cutting off high bits, and
    // requiring at least 1 keeps the subtraction from wrapping below zero.
    if (!fields.number("numbers", header_.numbers) || !fields.number("order", header_.order)
        || !fields.number("piece", index, '/') || !fields.digits(pieces, ' ') || !fields.number("rank", rank, '/')
        || !fields.digits(ranks, ' ') || !fields.number("turn", header_.turn)
        || !fields.number("states", header_.states) || !fields.number("counts", bits, '\n') || !fields.done()
        || index < 1 || index > pieces || pieces > ~0U || rank < 1 || rank > ranks || ranks > ~0U
        || (bits != 64 && bits != 128))
        return damaged("its header line is not one koravel-report writes");
    header_.pieceIndex = static_cast<unsigned>(index - 1);
    header_.pieces = static_cast<unsigned>(pieces);
    header_.rank = static_cast<unsigned>(rank - 1);
    header_.ranks = static_cast<unsigned>(ranks);
    header_.countBits = static_cast<unsigned>(bits);
    // The checksum covers the newline too, hence end + 1.
    crc_.add(take(end + 1));
    return std::nullopt;
}

std::optional<std::string> CheckpointReader::next(State& state, PairingCount& count)
{
    // Nothing here stops at the header's number of states; the caller counts. One call too many on
    // a whole file finds just the 23 trailer bytes, less than a record, and reports damage.
    if (!fill(RecordBytes))
        return failure_ ? *failure_ : damaged("it ends before its " + std::to_string(header_.states) + " states");
    const std::string_view record = take(RecordBytes);
    crc_.add(record);
    state = wordAt(record.data());
    // The high word is widened before the shift, as shifting a 64-bit value by 64 is undefined.
    count = (PairingCount{wordAt(record.data() + 16)} << 64) | wordAt(record.data() + 8);
    ++read_;
    return std::nullopt;
}

std::optional<std::string> CheckpointReader::finish()
{
    const bool whole = fill(TrailerBytes);
    if (failure_)
        return failure_;
    if (!whole)
        return damaged("it ends before its checksum");
    const std::string_view trailer = take(TrailerBytes);
    // The trailer is compared as text and never added to the checksum. If it does not even begin
    // with "crc64 ", the states did not end where the header said.
    if (trailer != checksumLine(crc_.value()))
        return damaged(trailer.starts_with(ChecksumName) ? "its checksum does not match"
                                                         : "it holds more than its states, or its checksum is lost");
    // Success needs this fill() to fail by reaching the end of the file; a byte found, or a failed
    // read, is an error.
    if (fill(1) || failure_)
        return failure_ ? *failure_ : damaged("something follows its checksum");
    return std::nullopt;
}

}  // namespace koravel
