#include "model/voxel_model.h"

#include "model/binary_io.h"

#include <algorithm>
#include <cstring>
#include <streambuf>

namespace {

constexpr char file_type[] = "Voxel Animation";
constexpr std::int64_t header_size = 802;
constexpr std::int64_t section_header_size = 28;
constexpr std::int64_t tailer_size = 92;
constexpr std::int32_t empty_column = -1;

// Sequential reading straight from the stream's buffer, keeping the position itself so
// that the layout checks are exact 64-bit comparisons. Every failure lands in the stream.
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

    bool read(void* destination, std::size_t count)
    {
        auto* out = static_cast<char*>(destination);
        const std::size_t here = std::min(count, end_ - next_);
        if (here > 0) {
            std::memcpy(out, chunk_.data() + next_, here);
            next_ += here;
            out += here;
            count -= here;
        }
        if (count == 0)
            return true;
        if (count >= chunk_size) {
            const auto got = static_cast<std::size_t>(buffer_.sgetn(out, static_cast<std::streamsize>(count)));
            chunk_start_ += static_cast<std::int64_t>(end_) + static_cast<std::int64_t>(got);
            next_ = end_ = 0;
            return got == count || fail(std::ios::eofbit | std::ios::failbit);
        }
        while (count > 0) {
            if (!refill())
                return fail(std::ios::eofbit | std::ios::failbit);
            const std::size_t n = std::min(count, end_ - next_);
            std::memcpy(out, chunk_.data() + next_, n);
            next_ += n;
            out += n;
            count -= n;
        }
        return true;
    }

    bool read_byte(std::uint8_t& value)
    {
        if (next_ == end_ && !refill())
            return fail(std::ios::eofbit | std::ios::failbit);
        value = static_cast<std::uint8_t>(chunk_[next_++]);
        return true;
    }

    // The bytes already buffered from the current position on.
    const std::uint8_t* buffered() const { return reinterpret_cast<const std::uint8_t*>(chunk_.data()) + next_; }
    std::size_t buffered_size() const { return end_ - next_; }
    void skip_buffered(std::size_t n) { next_ += n; }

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
        return true;
    }

    // A position that differs from the one the file declares is a format error.
    bool expect_position(std::int64_t declared)
    {
        return position() == declared || fail(std::ios::failbit | std::ios::badbit);
    }

    bool fail(std::ios::iostate state)
    {
        in_.setstate(state);
        return false;
    }

private:
    static constexpr std::size_t chunk_size = 64 * 1024;

    bool refill()
    {
        if (chunk_.empty())
            chunk_.resize(chunk_size);
        chunk_start_ += static_cast<std::int64_t>(end_);
        next_ = 0;
        end_ = static_cast<std::size_t>(buffer_.sgetn(chunk_.data(), static_cast<std::streamsize>(chunk_size)));
        return end_ > 0;
    }

    std::istream& in_;
    std::streambuf& buffer_;
    std::vector<char> chunk_;
    std::int64_t chunk_start_ = 0; // stream position of chunk_[0]
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};

struct TailerOffsets {
    std::int32_t span_start = 0;
    std::int32_t span_end = 0;
    std::int32_t span_data = 0;
};

bool read_tailer(VxlInput& input, TailerOffsets& offsets, VoxelSection& section)
{
    unsigned char t[tailer_size];
    if (!input.read(t, sizeof t))
        return false;
    offsets = {binary_io::load<std::int32_t>(t), binary_io::load<std::int32_t>(t + 4),
               binary_io::load<std::int32_t>(t + 8)};
    section.scale = binary_io::load<float>(t + 12);
    std::memcpy(section.transform.elements.data(), t + 16, 48);
    section.min_bounds = {binary_io::load<float>(t + 64), binary_io::load<float>(t + 68), binary_io::load<float>(t + 72)};
    section.max_bounds = {binary_io::load<float>(t + 76), binary_io::load<float>(t + 80), binary_io::load<float>(t + 84)};
    section.x_size = t[88];
    section.y_size = t[89];
    section.z_size = t[90];
    section.normals_mode = t[91];
    return true;
}

// Reads one column's spans; they must account for exactly `height` cells.
bool read_column(VxlInput& input, std::uint8_t height, std::vector<std::uint8_t>& spans)
{
    spans.clear();
    int remaining = height;
    while (remaining > 0) {
        std::uint8_t skip = 0;
        std::uint8_t count = 0;
        if (!input.read_byte(skip) || !input.read_byte(count))
            return false;
        if (skip + count > remaining)
            return input.fail(std::ios::failbit);
        spans.push_back(skip);
        spans.push_back(count);
        const std::size_t voxel_bytes = 2u * count;
        spans.resize(spans.size() + voxel_bytes);
        if (!input.read(spans.data() + spans.size() - voxel_bytes, voxel_bytes))
            return false;
        std::uint8_t repeated = 0;
        if (!input.read_byte(repeated))
            return false;
        if (repeated != count)
            return input.fail(std::ios::failbit);
        spans.push_back(repeated);
        remaining -= skip + count;
    }
    return true;
}

// The length of a valid column that lies wholly in the input's buffer, so that it can be
// checked in place and copied once; false sends the column down the byte-by-byte path, which
// also reports any fault.
bool buffered_column_length(const VxlInput& input, std::uint8_t height, std::size_t& length)
{
    const std::uint8_t* p = input.buffered();
    const std::size_t available = input.buffered_size();
    std::size_t at = 0;
    int remaining = height;
    while (remaining > 0) {
        if (at + 2 > available)
            return false;
        const int skip = p[at];
        const int count = p[at + 1];
        const std::size_t repeated = at + 2 + 2 * static_cast<std::size_t>(count);
        if (skip + count > remaining || repeated >= available || p[repeated] != count)
            return false;
        at = repeated + 1;
        remaining -= skip + count;
    }
    length = at;
    return true;
}

bool read_offset_table(VxlInput& input, std::size_t count, std::vector<std::int32_t>& table)
{
    table.resize(count); // at most 255 x 255 entries
    return input.read(table.data(), count * sizeof(std::int32_t));
}

bool read_section_body(VxlInput& input, std::int64_t body_start, const TailerOffsets& offsets, VoxelSection& section)
{
    const std::size_t n = std::size_t{section.x_size} * section.y_size;
    std::vector<std::int32_t> starts;
    std::vector<std::int32_t> ends; // read to keep the layout honest, then not used
    if (!input.expect_position(body_start + offsets.span_start) || !read_offset_table(input, n, starts))
        return false;
    if (!input.expect_position(body_start + offsets.span_end) || !read_offset_table(input, n, ends))
        return false;
    const std::int64_t data_start = body_start + offsets.span_data;
    if (!input.expect_position(data_start))
        return false;

    // Columns are made only now that their start table has been read, so their number is backed by bytes.
    section.columns.assign(n, VoxelColumn{{}, section.z_size});
    std::vector<std::uint8_t> spans;
    for (std::size_t j = 0; j < n; ++j) {
        VoxelColumn& column = section.columns[j];
        if (starts[j] == empty_column) {
            column.spans = {section.z_size, 0, 0};
            continue;
        }
        if (!input.expect_position(data_start + starts[j]))
            return false;
        std::size_t length = 0;
        if (buffered_column_length(input, column.height, length)) {
            column.spans.assign(input.buffered(), input.buffered() + length);
            input.skip_buffered(length);
            continue;
        }
        if (!read_column(input, column.height, spans))
            return false;
        column.spans = spans;
    }
    return true;
}

} // namespace

VoxelModel::VoxelModel()
{
    set_palette(default_palette());
}

std::size_t VoxelColumn::voxel_count() const
{
    std::size_t voxels = 0;
    for (std::size_t i = 0; i + 1 < spans.size();) {
        const std::uint8_t count = spans[i + 1];
        voxels += count;
        i += 3u + 2u * count;
    }
    return voxels;
}

std::size_t VoxelSection::voxel_count() const
{
    std::size_t voxels = 0;
    for (const VoxelColumn& column : columns)
        voxels += column.voxel_count();
    return voxels;
}

std::istream& operator>>(std::istream& in, VoxelModel& model)
{
    const std::istream::sentry sentry(in, true);
    if (!sentry)
        return in;
    VxlInput input(in);
    if (!input.open_at_current_position())
        return in;
    const std::int64_t start = input.position();

    unsigned char header[header_size];
    if (!input.read(header, 16))
        return in;
    if (strnlen(reinterpret_cast<const char*>(header), 16) != sizeof file_type - 1 ||
        std::memcmp(header, file_type, sizeof file_type - 1) != 0) {
        input.fail(std::ios::failbit);
        return in;
    }
    if (!input.read(header + 16, header_size - 16))
        return in;
    const std::uint32_t section_count = binary_io::load<std::uint32_t>(header + 20);
    const std::uint32_t body_size = binary_io::load<std::uint32_t>(header + 28);

    VoxelModel working;
    working.remap_start = header[32];
    working.remap_end = header[33];
    std::array<std::uint8_t, Palette::byte_size> palette_bytes;
    std::memcpy(palette_bytes.data(), header + 34, palette_bytes.size());
    working.set_palette(Palette::from_bytes(palette_bytes));

    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < section_count; ++i) {
        unsigned char h[section_header_size];
        if (!input.read(h, sizeof h))
            return in;
        if (binary_io::load<std::uint32_t>(h + 16) != i) {
            input.fail(std::ios::failbit);
            return in;
        }
        names.emplace_back(reinterpret_cast<const char*>(h), strnlen(reinterpret_cast<const char*>(h), 16));
    }

    const std::int64_t body_start = start + header_size + section_header_size * std::int64_t{section_count};
    if (!input.seek_to(body_start + body_size))
        return in;
    std::vector<TailerOffsets> offsets;
    for (std::uint32_t i = 0; i < section_count; ++i) {
        VoxelSection section;
        TailerOffsets section_offsets;
        if (!read_tailer(input, section_offsets, section))
            return in;
        section.name = names[i];
        working.sections.push_back(std::move(section));
        offsets.push_back(section_offsets);
    }

    if (!input.seek_to(body_start))
        return in;
    for (std::uint32_t i = 0; i < section_count; ++i) {
        if (!read_section_body(input, body_start, offsets[i], working.sections[i]))
            return in;
    }

    const std::int64_t end = body_start + body_size + tailer_size * std::int64_t{section_count};
    in.rdbuf()->pubseekpos(end, std::ios::in); // where the data ends; the outcome does not matter

    model = std::move(working);
    return in;
}
