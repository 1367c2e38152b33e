// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/voxel_model.h"

#include "model/binary_io.h"
#include "model/file_layout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <streambuf>

namespace {

namespace layout = vxl_layout;
using read_error_text::counted;
using read_error_text::grouped;

// Sequential reading straight from the stream's buffer, keeping the position itself so that the
// layout checks are exact 64-bit comparisons. Failures land in the stream's state.
class VxlInput {
public:
    explicit VxlInput(std::istream& in) : in_(in), buffer_(*in.rdbuf()) {}

    bool open_at_current_position()
    {
        const auto start = buffer_.pubseekoff(0, std::ios::cur, std::ios::in);
        if (start == std::streampos(-1))
            return fail(std::ios::failbit);
        chunk_start_ = static_cast<std::int64_t>(start);
        return true;
    }

    std::int64_t position() const { return chunk_start_ + static_cast<std::int64_t>(next_); }

    // Copies up to `count` bytes from the position on; fewer only where the data end.
    std::size_t read_up_to(void* destination, std::size_t count)
    {
        auto* out = static_cast<char*>(destination);
        std::size_t got = std::min(count, end_ - next_);
        if (got > 0) {
            std::memcpy(out, chunk_.get() + next_, got);
            next_ += got;
        }
        while (got < count) {
            // The chunk is used up here.
            const std::size_t wanted = count - got;
            if (wanted >= chunk_size) {
                // Large reads go straight to their destination.
                if (!resume())
                    return got;
                const auto n = static_cast<std::size_t>(buffer_.sgetn(out + got, static_cast<std::streamsize>(wanted)));
                chunk_start_ += static_cast<std::int64_t>(end_ + n);
                next_ = end_ = 0;
                return got + n;
            }
            if (!refill())
                return got;
            const std::size_t n = std::min(wanted, end_);
            std::memcpy(out + got, chunk_.get(), n);
            next_ = n;
            got += n;
        }
        return got;
    }

    bool read(void* destination, std::size_t count)
    {
        return read_up_to(destination, count) == count || fail(std::ios::eofbit | std::ios::failbit);
    }

    // Passes over `count` bytes, which must be there.
    bool skip(std::size_t count)
    {
        while (count > 0) {
            if (next_ == end_ && !refill())
                return fail(std::ios::eofbit | std::ios::failbit);
            const std::size_t n = std::min(count, end_ - next_);
            next_ += n;
            count -= n;
        }
        return true;
    }

    bool seek_to(std::int64_t target)
    {
        if (target >= chunk_start_ && target <= chunk_start_ + static_cast<std::int64_t>(end_)) {
            next_ = static_cast<std::size_t>(target - chunk_start_);
            return true;
        }
        if (target < 0 || buffer_.pubseekpos(target, std::ios::in) == std::streampos(-1))
            return fail(std::ios::failbit);
        chunk_start_ = target;
        next_ = end_ = 0;
        moved_ = false;
        return true;
    }

    void data_end_at(std::int64_t end) { data_end_ = end; }

    // Puts the stream at `target` for whoever reads it next; nothing to do when it is there.
    void leave_at(std::int64_t target)
    {
        if (moved_ || chunk_start_ + static_cast<std::int64_t>(end_) != target)
            buffer_.pubseekpos(target, std::ios::in);
    }

    // Reads up to `count` bytes at `target` and leaves the position and the buffered bytes as
    // they were; nothing when the stream cannot go there.
    std::optional<std::size_t> read_elsewhere(std::int64_t target, void* destination, std::size_t count)
    {
        if (target >= chunk_start_ &&
            target + static_cast<std::int64_t>(count) <= chunk_start_ + static_cast<std::int64_t>(end_)) {
            if (count > 0) // all buffered already, as the whole of a small file is
                std::memcpy(destination, chunk_.get() + (target - chunk_start_), count);
            return count;
        }
        moved_ = true;
        if (target < 0 || buffer_.pubseekpos(target, std::ios::in) == std::streampos(-1))
            return std::nullopt;
        return static_cast<std::size_t>(
            buffer_.sgetn(static_cast<char*>(destination), static_cast<std::streamsize>(count)));
    }

    // Where the stream's data end, for telling how much of a file there is.
    std::optional<std::int64_t> data_end()
    {
        moved_ = true;
        const auto end = buffer_.pubseekoff(0, std::ios::end, std::ios::in);
        if (end == std::streampos(-1))
            return std::nullopt;
        return static_cast<std::int64_t>(end);
    }

    bool fail(std::ios::iostate state)
    {
        in_.setstate(state);
        return false;
    }

private:
    static constexpr std::size_t chunk_size = 64 * 1024;

    // Puts the stream back where the buffered bytes end, after a read elsewhere.
    bool resume()
    {
        if (!moved_)
            return true;
        const std::int64_t here = chunk_start_ + static_cast<std::int64_t>(end_);
        if (buffer_.pubseekpos(here, std::ios::in) == std::streampos(-1))
            return false;
        moved_ = false;
        return true;
    }

    bool refill()
    {
        if (!resume())
            return false;
        if (!chunk_)
            chunk_ = std::make_unique_for_overwrite<char[]>(chunk_size);
        chunk_start_ += static_cast<std::int64_t>(end_);
        next_ = 0;
        // Up to where the data are known to end, if that comes first: asking for more costs a read at the end.
        const std::size_t wanted =
            chunk_start_ < data_end_ && data_end_ - chunk_start_ < static_cast<std::int64_t>(chunk_size)
                ? static_cast<std::size_t>(data_end_ - chunk_start_)
                : chunk_size;
        end_ = static_cast<std::size_t>(buffer_.sgetn(chunk_.get(), static_cast<std::streamsize>(wanted)));
        return end_ > 0;
    }

    std::istream& in_;
    std::streambuf& buffer_;
    std::unique_ptr<char[]> chunk_;
    std::int64_t chunk_start_ = 0; // stream position of chunk_[0]
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    bool moved_ = false;        // the stream is not where the chunk ends
    std::int64_t data_end_ = 0; // where the data are known to end, once known
};

struct SectionHeader {
    std::string name;
    std::uint32_t unused_1 = 0;
    std::uint32_t unused_2 = 0;
};

struct TailerOffsets {
    std::int32_t span_start = 0;
    std::int32_t span_end = 0;
    std::int32_t span_data = 0;
};

void read_tailer(const unsigned char* t, TailerOffsets& offsets, VoxelSection& section)
{
    namespace tailer = layout::tailer;
    using binary_io::load;
    offsets = {load<std::int32_t>(t + tailer::span_start_table), load<std::int32_t>(t + tailer::span_end_table),
               load<std::int32_t>(t + tailer::span_data)};
    section.scale = load<float>(t + tailer::scale);
    static_assert(tailer::min_bounds - tailer::transform == sizeof section.transform.elements);
    std::memcpy(section.transform.elements.data(), t + tailer::transform, sizeof section.transform.elements);
    auto vector_at = [t](std::size_t at) {
        return Vector3{load<float>(t + at), load<float>(t + at + 4), load<float>(t + at + 8)};
    };
    section.min_bounds = vector_at(tailer::min_bounds);
    section.max_bounds = vector_at(tailer::max_bounds);
    section.x_size = t[tailer::x_size];
    section.y_size = t[tailer::y_size];
    section.z_size = t[tailer::z_size];
    section.normals_mode = t[tailer::normals_mode];
}

std::string column_name(std::size_t j, std::uint8_t x_size)
{
    return "column (" + std::to_string(j % x_size) + ", " + std::to_string(j / x_size) + ")";
}

// How far the columns' spans check out. A scan stops at the end of the columns, at the first
// fault, or where it needs bytes beyond those read so far; given them, it goes on from there.
struct ColumnScan {
    enum class Stop { done, more_bytes, misplaced, too_many_cells, count_differs, too_big };

    Stop stop = Stop::done;
    std::size_t column = 0;      // the column being read
    std::size_t at = 0;          // its next span, or its first byte
    std::uint32_t remaining = 0; // its cells that no span has covered yet
    bool inside = false;         // its start has been checked
    std::size_t needed = 0;      // for more_bytes: how many bytes must be there
};

// Walks one column's spans from `at` with every check: stops at its end, at a fault, or where
// it needs bytes beyond `size` (saying how many in `needed`).
ColumnScan::Stop walk_column(const std::uint8_t* bytes, std::size_t size, std::size_t& at, std::uint32_t& remaining,
                             std::size_t& needed)
{
    using Stop = ColumnScan::Stop;
    while (remaining > 0) {
        if (size - at < 2) {
            needed = at + 2;
            return Stop::more_bytes;
        }
        const std::uint32_t skip = bytes[at];
        const std::uint32_t count = bytes[at + 1];
        if (skip + count > remaining)
            return Stop::too_many_cells;
        const std::size_t repeated = at + 2 + 2 * std::size_t{count};
        if (repeated >= size) {
            needed = repeated + 1;
            return Stop::more_bytes;
        }
        if (bytes[repeated] != count)
            return Stop::count_differs;
        at = repeated + 1;
        remaining -= skip + count;
    }
    return Stop::done;
}

// The quick pass over the columns from j on: records where each starts, and stops at the first
// one it cannot vouch for, or at n. It only subtracts each span's cells from the column's height
// and compares each repeated count; a column that does not come out exact is left to
// walk_column, which says what is wrong. Every span it reads must lie in the bytes: in the
// main pass, all spans that start before `limit` surely do; near the end of the bytes
// (`near_end`), `limit` is their end and each span is checked against it.
// The walks of the columns are what reading costs. Aligned, the main pass's jumps fall at the
// same places in every build with this compiler, and its loop is written in the form that was
// fastest on the benchmark machine: where the jumps fall moves its speed by a third.
template <bool near_end>
[[gnu::noinline, gnu::aligned(64)]] std::size_t quick_columns(const std::int32_t* declared, std::size_t j,
                                                              std::size_t n, std::int32_t height,
                                                              const std::uint8_t* bytes, std::size_t limit,
                                                              std::uint32_t* starts, std::size_t& end)
{
    std::size_t at = end;
    for (; j < n; ++j) {
        const std::int32_t d = declared[j];
        starts[j] = static_cast<std::uint32_t>(at);
        if (static_cast<std::int64_t>(d) != static_cast<std::int64_t>(at)) {
            if (d == layout::empty_column)
                continue;
            break;
        }
        // Equal, but taken from the table (the cast keeps the compiler from using `at`): the
        // walk of this column then need not wait for the walk of the one before.
        std::size_t p = static_cast<std::uint32_t>(d);
        std::int32_t left = height; // goes below 0 where a span holds more cells than are left
        if (left > 0) {
            do {
                if constexpr (near_end) {
                    if (limit - p < 2 || p + 2 + 2 * std::size_t{bytes[p + 1]} >= limit)
                        break;
                } else if (p >= limit) {
                    break;
                }
                const std::size_t skip = bytes[p];
                const std::size_t count = bytes[p + 1];
                const std::size_t repeated = p + 2 + 2 * count;
                if (bytes[repeated] != count)
                    break;
                p = repeated + 1;
                left -= static_cast<std::int32_t>(skip + count);
            } while (left > 0);
        }
        if (left != 0) // a column of height 0 ends where it starts
            break;
        at = p;
    }
    end = at;
    return j;
}

// Checks each column with bytes against its declared start and its spans against the column's
// height, and records where each column starts.
void scan_columns(const std::int32_t* declared, std::size_t n, std::uint32_t height, const std::uint8_t* bytes,
                  std::size_t size, std::uint32_t* starts, ColumnScan& scan)
{
    using Stop = ColumnScan::Stop;
    // A span that starts before here lies wholly in the bytes (the longest has 255 voxels) and
    // ends below 4 GiB; the quick pass near the end checks each span against the end of the
    // bytes, or 4 GiB. Columns that end there need no check against 4 GiB.
    constexpr std::size_t longest_span = 3 + 2 * 255;
    constexpr std::size_t within_4_gib = std::numeric_limits<std::uint32_t>::max();
    const std::size_t roomy_end =
        std::min(size > longest_span ? size - longest_span : 0, within_4_gib - longest_span);
    const std::size_t bytes_end = std::min(size, within_4_gib);
    std::size_t j = scan.column;
    std::size_t at = scan.at;
    std::uint32_t remaining = scan.remaining;
    Stop stop = Stop::done;
    bool inside = scan.inside;
    while (true) {
        if (!inside) {
            const auto h = static_cast<std::int32_t>(height);
            j = quick_columns<false>(declared, j, n, h, bytes, roomy_end, starts, at);
            if (j < n)
                j = quick_columns<true>(declared, j, n, h, bytes, bytes_end, starts, at);
            if (j == n)
                break;
            // Column j is misplaced, or needs every check.
            const std::int32_t d = declared[j];
            if (static_cast<std::int64_t>(d) != static_cast<std::int64_t>(at)) {
                stop = Stop::misplaced;
                break;
            }
            remaining = height;
        }
        stop = walk_column(bytes, size, at, remaining, scan.needed);
        if (stop == Stop::done && at > std::numeric_limits<std::uint32_t>::max())
            stop = Stop::too_big;
        if (stop != Stop::done)
            break;
        inside = false;
        ++j;
    }
    scan.stop = stop;
    scan.column = j;
    scan.at = at;
    scan.remaining = remaining;
    scan.inside = stop == Stop::more_bytes || stop == Stop::too_many_cells || stop == Stop::count_differs;
    if (stop == Stop::done)
        starts[n] = static_cast<std::uint32_t>(at);
}

} // namespace

// Reads one VXL file into a working model and says why when it cannot. (Outside the unnamed
// namespace: VoxelColumns lets it hand over its buffers.)
class VxlReader {
public:
    explicit VxlReader(std::istream& in) : in_(in), input_(in) {}

    std::optional<ReadError> read(VoxelModel& model)
    {
        const std::istream::sentry sentry(in_, true);
        if (!sentry)
            return error(ReadError::Kind::cut_short, 0, "nothing can be read from the input");
        if (!input_.open_at_current_position())
            return error(ReadError::Kind::cut_short, 0, "the input cannot tell where it is");
        start_ = input_.position();

        VoxelModel working;
        std::uint32_t section_count = 0;
        std::uint32_t body_size = 0;
        if (auto e = read_header(working, section_count, body_size))
            return e;
        std::vector<SectionHeader> headers;
        if (auto e = read_section_headers(section_count, headers))
            return e;

        const std::int64_t body_start =
            start_ + static_cast<std::int64_t>(layout::header::size + layout::section_header::size * section_count);
        const std::int64_t body_end = body_start + body_size;
        std::vector<TailerOffsets> offsets;
        if (auto e = read_tailers(body_end, headers, working.sections, offsets))
            return e;
        known_end_ = body_end + static_cast<std::int64_t>(layout::tailer::size * section_count);
        input_.data_end_at(known_end_);

        if (!input_.seek_to(body_start))
            return cut_short("the body");
        for (std::uint32_t i = 0; i < section_count; ++i) {
            enter_section(i, headers[i].name);
            // The span bytes the layout gives a section: up to the next one's start table, or
            // to the end of the body for the last.
            const std::int64_t layout_end = i + 1 < section_count ? body_start + offsets[i + 1].span_start : body_end;
            if (auto e = read_section_body(i, working.sections[i], offsets[i], body_start, body_end, layout_end))
                return e;
        }

        // Where the data end; the outcome does not matter.
        input_.leave_at(body_end + static_cast<std::int64_t>(layout::tailer::size * section_count));
        model = std::move(working);
        return std::nullopt;
    }

private:
    static constexpr std::size_t table_block = 16 * 1024;     // entries
    static constexpr std::size_t skip_by_reading = 64 * 1024; // bytes
    static constexpr std::size_t scan_block = 128 * 1024;     // bytes of span data checked at a time
    static constexpr std::uint32_t tailer_block = 512;

    std::optional<ReadError> read_header(VoxelModel& working, std::uint32_t& section_count, std::uint32_t& body_size)
    {
        namespace header = layout::header;
        unsigned char h[header::size];
        const std::size_t got = input_.read_up_to(h, header::file_type_size);
        const std::string_view expected(layout::file_type, sizeof layout::file_type); // with its NUL
        if (std::string_view(reinterpret_cast<const char*>(h), got) != expected.substr(0, got)) {
            input_.fail(got < header::file_type_size ? std::ios::eofbit | std::ios::failbit : std::ios::failbit);
            return not_a_vxl_file(h, got);
        }
        if (got < header::file_type_size) {
            input_.fail(std::ios::eofbit | std::ios::failbit);
            return cut_short("the " + std::to_string(header::size) + "-byte header");
        }
        if (!input_.read(h + got, header::size - got))
            return cut_short("the " + std::to_string(header::size) + "-byte header");

        section_count = binary_io::load<std::uint32_t>(h + header::section_count);
        body_size = binary_io::load<std::uint32_t>(h + header::body_size);
        declared_end_ = start_ +
                        static_cast<std::int64_t>(header::size + (layout::section_header::size + layout::tailer::size) *
                                                                     section_count) +
                        body_size;
        working.remap_start = h[header::remap_start];
        working.remap_end = h[header::remap_end];
        std::array<std::uint8_t, Palette::byte_size> palette_bytes;
        std::memcpy(palette_bytes.data(), h + header::palette, palette_bytes.size());
        working.set_palette(Palette::from_bytes(palette_bytes));
        return std::nullopt;
    }

    std::optional<ReadError> read_section_headers(std::uint32_t section_count, std::vector<SectionHeader>& headers)
    {
        namespace section_header = layout::section_header;
        for (std::uint32_t i = 0; i < section_count; ++i) {
            section_ = i;
            section_name_.reset();
            unsigned char h[section_header::size];
            if (!input_.read(h, sizeof h))
                return cut_short("its header");
            const auto* name = reinterpret_cast<const char*>(h + section_header::name);
            section_name_.emplace(name, strnlen(name, section_header::name_size));
            const auto number = binary_io::load<std::uint32_t>(h + section_header::number);
            if (number != i) {
                return damaged(input_.position() -
                                   static_cast<std::int64_t>(section_header::size - section_header::number),
                               "its header gives it the number " + grouped(number));
            }
            headers.push_back({*section_name_, binary_io::load<std::uint32_t>(h + section_header::unused_1),
                               binary_io::load<std::uint32_t>(h + section_header::unused_2)});
        }
        section_.reset();
        section_name_.reset();
        return std::nullopt;
    }

    // The tailers lie after the body; they are read without losing the bytes buffered at its start.
    std::optional<ReadError> read_tailers(std::int64_t body_end, const std::vector<SectionHeader>& headers,
                                          std::vector<VoxelSection>& sections, std::vector<TailerOffsets>& offsets)
    {
        constexpr std::size_t size = layout::tailer::size;
        const auto section_count = static_cast<std::uint32_t>(headers.size());
        sections.reserve(section_count); // backed by the section headers read
        offsets.reserve(section_count);
        // Even without tailers the body must be passable, as far as the stream can tell.
        if (section_count == 0 && !input_.read_elsewhere(body_end, nullptr, 0)) {
            input_.fail(std::ios::failbit);
            return cut_short("the body");
        }
        std::vector<unsigned char> block;
        for (std::uint32_t first = 0; first < section_count;) {
            const std::uint32_t n = std::min(tailer_block, section_count - first);
            block.resize(n * size);
            const auto got =
                input_.read_elsewhere(body_end + static_cast<std::int64_t>(size * first), block.data(), block.size());
            for (std::uint32_t k = 0; k < n; ++k, ++first) {
                if (!got || (k + 1) * size > *got) {
                    input_.fail(got ? std::ios::eofbit | std::ios::failbit : std::ios::failbit);
                    enter_section(first, headers[first].name);
                    return cut_short("its tailer");
                }
                VoxelSection section;
                TailerOffsets section_offsets;
                read_tailer(block.data() + k * size, section_offsets, section);
                section.name = headers[first].name;
                section.header_unused_1 = headers[first].unused_1;
                section.header_unused_2 = headers[first].unused_2;
                sections.push_back(std::move(section));
                offsets.push_back(section_offsets);
            }
        }
        return std::nullopt;
    }

    std::optional<ReadError> read_section_body(std::uint32_t index, VoxelSection& section, const TailerOffsets& offsets,
                                               std::int64_t body_start, std::int64_t body_end, std::int64_t layout_end)
    {
        const std::size_t n = std::size_t{section.x_size} * section.y_size;
        const auto body_offset = [](std::int32_t offset) { return "offset " + grouped(offset) + " from the body"; };
        if (input_.position() != body_start + offsets.span_start)
            return misplaced("its tailer", "the span start table", body_start + offsets.span_start,
                             body_offset(offsets.span_start),
                             index == 0 ? "the section headers end"
                                        : "the span data of section " + std::to_string(index - 1) + " end",
                             input_.position());
        if (!read_start_table(n))
            return cut_short("its span start table");
        if (input_.position() != body_start + offsets.span_end)
            return misplaced("its tailer", "the span end table", body_start + offsets.span_end,
                             body_offset(offsets.span_end), "its span start table ends", input_.position());
        if (!skip(n * layout::table_entry_size)) // read to keep the layout honest, then not used
            return cut_short("its span end table");
        const std::int64_t data_start = body_start + offsets.span_data;
        if (input_.position() != data_start)
            return misplaced("its tailer", "the span data", data_start, body_offset(offsets.span_data),
                             "its span end table ends", input_.position());
        return read_columns(section, data_start, std::clamp(layout_end, data_start, std::max(data_start, body_end)));
    }

    // Passes over bytes that must be there. Where the file is known to hold them, a long way
    // is jumped; a short one is read through, which costs the next read no seek.
    bool skip(std::size_t count)
    {
        const std::int64_t to = input_.position() + static_cast<std::int64_t>(count);
        return to <= known_end_ && count > skip_by_reading ? input_.seek_to(to) : input_.skip(count);
    }

    // Where the file is not known to hold the table, it grows a block at a time as the entries
    // arrive, so a table that is not there costs no memory.
    bool read_start_table(std::size_t n)
    {
        starts_.clear();
        if (input_.position() + static_cast<std::int64_t>(n * layout::table_entry_size) <= known_end_)
            starts_.reserve(n);
        while (starts_.size() < n) {
            const std::size_t had = starts_.size();
            const std::size_t more = std::min(n - had, table_block);
            starts_.resize(had + more);
            if (!input_.read(starts_.data() + had, more * layout::table_entry_size))
                return false;
        }
        return true;
    }

    // The columns' spans, each checked to cover exactly the column's height. The bytes up to
    // `layout_end` exist (the tailers after the body were read), so their buffer is made at
    // once; they are read a block at a time and checked while the block is in the cache. A
    // column that goes on past them reads on, and what the columns leave is given back.
    std::optional<ReadError> read_columns(VoxelSection& section, std::int64_t data_start, std::int64_t layout_end)
    {
        using Stop = ColumnScan::Stop;
        const std::size_t n = starts_.size();
        if (std::all_of(starts_.begin(), starts_.end(), [](std::int32_t s) { return s == layout::empty_column; })) {
            if (n != 0)
                section.columns = VoxelColumns({}, VoxelColumns::Starts(n + 1, 0), section.z_size);
            return std::nullopt;
        }
        const auto expected = static_cast<std::size_t>(layout_end - data_start);
        VoxelColumns::Bytes bytes(expected);
        std::size_t filled = 0;
        VoxelColumns::Starts column_starts(n + 1); // backed by the start table just read
        ColumnScan scan;
        while (true) {
            scan_columns(starts_.data(), n, section.z_size, bytes.data(), filled, column_starts.data(), scan);
            if (scan.stop != Stop::more_bytes)
                break;
            if (scan.needed <= expected) {
                // The next block of what the layout gives.
                const std::size_t block = std::max(scan.needed - filled, std::min(expected - filled, scan_block));
                filled += input_.read_up_to(bytes.data() + filled, block);
                if (filled >= scan.needed)
                    continue;
            }
            // Past what the layout gives, or the data end early: read on as far as the column goes.
            bytes.resize(filled);
            if (!read_on(bytes, scan.needed))
                return cut_short("the spans of " + column_name(scan.column, section.x_size));
            filled = bytes.size();
        }
        bytes.resize(filled);
        const auto where = [&](std::size_t at) { return data_start + static_cast<std::int64_t>(at); };
        const auto column = [&] { return column_name(scan.column, section.x_size); };
        switch (scan.stop) {
        case Stop::done:
        case Stop::more_bytes: break;
        case Stop::misplaced: {
            const std::int32_t declared = starts_[scan.column];
            std::size_t previous = scan.column;
            while (previous > 0 && starts_[previous - 1] == layout::empty_column)
                --previous;
            return misplaced("the start table", column(), data_start + declared,
                             "offset " + grouped(declared) + " into the span data",
                             previous > 0 ? column_name(previous - 1, section.x_size) + " before it ends"
                                          : "the span data begin",
                             where(scan.at));
        }
        case Stop::too_many_cells: {
            const std::uint32_t skip = bytes[scan.at];
            const std::uint32_t count = bytes[scan.at + 1];
            return damaged(where(scan.at), column() + ": a span skips " + counted(skip, "cell", "cells") +
                                               " and holds " + counted(count, "voxel", "voxels") + ", but only " +
                                               grouped(scan.remaining) + " of its " +
                                               counted(section.z_size, "cell", "cells") + " are left");
        }
        case Stop::count_differs: {
            const std::uint32_t count = bytes[scan.at + 1];
            const std::size_t repeated = scan.at + 2 + 2 * std::size_t{count};
            return damaged(where(repeated), column() + ": a span holds " + counted(count, "voxel", "voxels") +
                                                ", but the count repeated after its voxels is " +
                                                grouped(bytes[repeated]));
        }
        case Stop::too_big: return damaged(where(scan.at), "its span data run past 4 GiB");
        }
        if (scan.at < bytes.size()) {
            input_.seek_to(where(scan.at));
            bytes.resize(scan.at);
        }
        if (bytes.capacity() != bytes.size())
            bytes.shrink_to_fit();
        section.columns = VoxelColumns(std::move(bytes), std::move(column_starts), section.z_size);
        return std::nullopt;
    }

    // Appends bytes from the input until `bytes` holds `needed`; false where the data end.
    bool read_on(VoxelColumns::Bytes& bytes, std::size_t needed)
    {
        constexpr std::size_t step = 4096;
        while (bytes.size() < needed) {
            const std::size_t had = bytes.size();
            bytes.resize(had + std::max(needed - had, step));
            const std::size_t got = input_.read_up_to(bytes.data() + had, bytes.size() - had);
            bytes.resize(had + got);
            if (got == 0)
                return input_.fail(std::ios::eofbit | std::ios::failbit);
        }
        return true;
    }

    void enter_section(std::uint32_t index, const std::string& name)
    {
        section_ = index;
        section_name_ = name;
    }

    ReadError error(ReadError::Kind kind, std::int64_t at, std::string message) const
    {
        return {kind, std::move(message), at - start_, section_, section_name_};
    }

    std::string byte(std::int64_t at) const { return "byte " + grouped(at - start_); }

    // Not the file type: the start of the 16-byte field, up to its first NUL, is shown.
    ReadError not_a_vxl_file(const unsigned char* field, std::size_t got) const
    {
        const auto* text = reinterpret_cast<const char*>(field);
        const std::string_view shown(text, strnlen(text, got));
        return error(ReadError::Kind::not_this_format, start_,
                     shown.empty() ? "not a VXL file: it does not start with \"Voxel Animation\""
                                   : "not a VXL file: the header says " + read_error_text::quoted(shown));
    }

    ReadError damaged(std::int64_t at, std::string message)
    {
        input_.fail(std::ios::failbit);
        return error(ReadError::Kind::damaged, at, std::move(message));
    }

    // A part that does not lie where the file says: a layout error, which also makes the stream bad.
    ReadError misplaced(std::string_view placer, const std::string& what, std::int64_t declared,
                        const std::string& declared_as, const std::string& before, std::int64_t reached)
    {
        input_.fail(std::ios::failbit | std::ios::badbit);
        return error(ReadError::Kind::misplaced, reached,
                     std::string(placer) + " places " + what + " at " + byte(declared) + " (" + declared_as +
                         "), but " + before + " at " + byte(reached));
    }

    // The input has already failed; says how much of the file there is.
    ReadError cut_short(const std::string& what)
    {
        const std::optional<std::int64_t> end = input_.data_end();
        if (!end)
            return error(ReadError::Kind::cut_short, input_.position(),
                         "the data end before " + byte(input_.position()) + ", in " + what);
        const std::int64_t size = std::max<std::int64_t>(*end - start_, 0);
        std::string message;
        if (size == 0)
            message = "the file is empty";
        else if (declared_end_ && *end < *declared_end_)
            message = "the file ends after " + grouped(size) + " of " +
                      counted(*declared_end_ - start_, "byte", "bytes") + ", in " + what;
        else
            message = "the file ends after " + counted(size, "byte", "bytes") + ", in " + what;
        return error(ReadError::Kind::cut_short, *end, std::move(message));
    }

    std::istream& in_;
    VxlInput input_;
    std::int64_t start_ = 0;
    std::optional<std::int64_t> declared_end_; // where the header says the data end
    std::int64_t known_end_ = 0;               // the data are known to be there up to here
    std::optional<std::uint32_t> section_;     // the section being read, for the messages
    std::optional<std::string> section_name_;
    // The start table of the section being read; its buffer serves every section.
    std::vector<std::int32_t, UninitialisedAllocator<std::int32_t>> starts_;
};

namespace {

std::size_t voxels_in(VoxelColumn column)
{
    std::size_t voxels = 0;
    for (std::size_t i = 0; i + 1 < column.size(); i += 3u + 2u * column[i + 1])
        voxels += column[i + 1];
    return voxels;
}

// The cells a column's spans add up to, when its bytes are whole spans, each count repeated.
std::optional<std::int32_t> cells_of_whole_spans(VoxelColumn column)
{
    std::int32_t cells = 0;
    for (std::size_t i = 0; i < column.size();) {
        if (column.size() - i < 3)
            return std::nullopt;
        const std::size_t count = column[i + 1];
        const std::size_t repeated = i + 2 + 2 * count;
        if (repeated >= column.size() || column[repeated] != count)
            return std::nullopt;
        cells += static_cast<std::int32_t>(column[i] + count);
        i = repeated + 1;
    }
    return cells;
}

} // namespace

void VoxelColumns::push_back(VoxelColumn spans)
{
    if (spans.size() > std::numeric_limits<std::uint32_t>::max() - bytes_.size())
        throw std::length_error("VoxelColumns: more than 4 GiB of span bytes");
    if (starts_.empty())
        starts_.push_back(0);
    bytes_.insert(bytes_.end(), spans.begin(), spans.end());
    starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    if (spans.empty() || filled_height_ == no_height)
        return;
    const std::optional<std::int32_t> height = cells_of_whole_spans(spans);
    filled_height_ = height && (filled_height_ == any_height || filled_height_ == *height) ? *height : no_height;
}

VoxelColumns VoxelColumns::with_normals(std::span<const std::uint8_t> normals) const
{
    VoxelColumns changed = *this;
    std::size_t next = 0;
    for (std::size_t j = 0; j < size(); ++j) {
        for (std::size_t i = starts_[j]; i + 1 < starts_[j + 1]; i += 3u + 2u * bytes_[i + 1]) {
            const std::size_t count = bytes_[i + 1];
            if (i + 2 + 2 * count >= starts_[j + 1])
                break; // not whole spans: for_each_voxel() passes over the rest of the column too
            if (normals.size() - next < count)
                throw std::invalid_argument("VoxelColumns::with_normals: fewer normals than voxels");
            for (std::size_t k = 0; k < count; ++k)
                changed.bytes_[i + 3 + 2 * k] = normals[next++];
        }
    }
    if (next != normals.size())
        throw std::invalid_argument("VoxelColumns::with_normals: more normals than voxels");
    return changed;
}

std::size_t VoxelColumns::memory_bytes() const
{
    return bytes_.capacity() * sizeof(std::uint8_t) + starts_.capacity() * sizeof(std::uint32_t);
}

VoxelModel::VoxelModel()
{
    set_palette(default_palette());
}

std::size_t VoxelSection::voxel_count() const
{
    std::size_t voxels = 0;
    for (const VoxelColumn column : columns)
        voxels += voxels_in(column);
    return voxels;
}

bool same_contents(const VoxelSection& a, const VoxelSection& b)
{
    const auto same_bits = [](const auto& x, const auto& y) {
        static_assert(sizeof x == sizeof y);
        return std::memcmp(&x, &y, sizeof x) == 0;
    };
    return a.name == b.name && same_bits(a.scale, b.scale) && same_bits(a.transform.elements, b.transform.elements) &&
           same_bits(a.min_bounds, b.min_bounds) && same_bits(a.max_bounds, b.max_bounds) && a.x_size == b.x_size &&
           a.y_size == b.y_size && a.z_size == b.z_size && a.normals_mode == b.normals_mode &&
           a.columns == b.columns && a.header_unused_1 == b.header_unused_1 && a.header_unused_2 == b.header_unused_2;
}

bool same_contents(const VoxelModel& a, const VoxelModel& b)
{
    return std::equal(a.sections.begin(), a.sections.end(), b.sections.begin(), b.sections.end(),
                      [](const VoxelSection& x, const VoxelSection& y) { return same_contents(x, y); }) &&
           a.palette == b.palette && a.highlight_palette == b.highlight_palette && a.remap_start == b.remap_start &&
           a.remap_end == b.remap_end;
}

std::optional<ReadError> read_voxel_model(std::istream& in, VoxelModel& model)
{
    return VxlReader(in).read(model);
}

std::istream& operator>>(std::istream& in, VoxelModel& model)
{
    read_voxel_model(in, model);
    return in;
}
