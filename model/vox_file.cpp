// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/vox_file.h"

#include "model/binary_io.h"
#include "model/regular_file.h"
#include "model/system_reason.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <istream>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace {

// MagicaVoxel's palette for files without an RGBA chunk, by colour index, each as 0xAABBGGRR
// (red in the low byte). Source: "MagicaVoxel .vox File Format", section 8 "Default Palette",
// MagicaVoxel-file-format-vox.txt in github.com/ephtracy/voxel-model.
constexpr std::uint32_t default_palette_words[256] = {
    0x00000000, 0xffffffff, 0xffccffff, 0xff99ffff, 0xff66ffff, 0xff33ffff, 0xff00ffff, 0xffffccff,
    0xffccccff, 0xff99ccff, 0xff66ccff, 0xff33ccff, 0xff00ccff, 0xffff99ff, 0xffcc99ff, 0xff9999ff,
    0xff6699ff, 0xff3399ff, 0xff0099ff, 0xffff66ff, 0xffcc66ff, 0xff9966ff, 0xff6666ff, 0xff3366ff,
    0xff0066ff, 0xffff33ff, 0xffcc33ff, 0xff9933ff, 0xff6633ff, 0xff3333ff, 0xff0033ff, 0xffff00ff,
    0xffcc00ff, 0xff9900ff, 0xff6600ff, 0xff3300ff, 0xff0000ff, 0xffffffcc, 0xffccffcc, 0xff99ffcc,
    0xff66ffcc, 0xff33ffcc, 0xff00ffcc, 0xffffcccc, 0xffcccccc, 0xff99cccc, 0xff66cccc, 0xff33cccc,
    0xff00cccc, 0xffff99cc, 0xffcc99cc, 0xff9999cc, 0xff6699cc, 0xff3399cc, 0xff0099cc, 0xffff66cc,
    0xffcc66cc, 0xff9966cc, 0xff6666cc, 0xff3366cc, 0xff0066cc, 0xffff33cc, 0xffcc33cc, 0xff9933cc,
    0xff6633cc, 0xff3333cc, 0xff0033cc, 0xffff00cc, 0xffcc00cc, 0xff9900cc, 0xff6600cc, 0xff3300cc,
    0xff0000cc, 0xffffff99, 0xffccff99, 0xff99ff99, 0xff66ff99, 0xff33ff99, 0xff00ff99, 0xffffcc99,
    0xffcccc99, 0xff99cc99, 0xff66cc99, 0xff33cc99, 0xff00cc99, 0xffff9999, 0xffcc9999, 0xff999999,
    0xff669999, 0xff339999, 0xff009999, 0xffff6699, 0xffcc6699, 0xff996699, 0xff666699, 0xff336699,
    0xff006699, 0xffff3399, 0xffcc3399, 0xff993399, 0xff663399, 0xff333399, 0xff003399, 0xffff0099,
    0xffcc0099, 0xff990099, 0xff660099, 0xff330099, 0xff000099, 0xffffff66, 0xffccff66, 0xff99ff66,
    0xff66ff66, 0xff33ff66, 0xff00ff66, 0xffffcc66, 0xffcccc66, 0xff99cc66, 0xff66cc66, 0xff33cc66,
    0xff00cc66, 0xffff9966, 0xffcc9966, 0xff999966, 0xff669966, 0xff339966, 0xff009966, 0xffff6666,
    0xffcc6666, 0xff996666, 0xff666666, 0xff336666, 0xff006666, 0xffff3366, 0xffcc3366, 0xff993366,
    0xff663366, 0xff333366, 0xff003366, 0xffff0066, 0xffcc0066, 0xff990066, 0xff660066, 0xff330066,
    0xff000066, 0xffffff33, 0xffccff33, 0xff99ff33, 0xff66ff33, 0xff33ff33, 0xff00ff33, 0xffffcc33,
    0xffcccc33, 0xff99cc33, 0xff66cc33, 0xff33cc33, 0xff00cc33, 0xffff9933, 0xffcc9933, 0xff999933,
    0xff669933, 0xff339933, 0xff009933, 0xffff6633, 0xffcc6633, 0xff996633, 0xff666633, 0xff336633,
    0xff006633, 0xffff3333, 0xffcc3333, 0xff993333, 0xff663333, 0xff333333, 0xff003333, 0xffff0033,
    0xffcc0033, 0xff990033, 0xff660033, 0xff330033, 0xff000033, 0xffffff00, 0xffccff00, 0xff99ff00,
    0xff66ff00, 0xff33ff00, 0xff00ff00, 0xffffcc00, 0xffcccc00, 0xff99cc00, 0xff66cc00, 0xff33cc00,
    0xff00cc00, 0xffff9900, 0xffcc9900, 0xff999900, 0xff669900, 0xff339900, 0xff009900, 0xffff6600,
    0xffcc6600, 0xff996600, 0xff666600, 0xff336600, 0xff006600, 0xffff3300, 0xffcc3300, 0xff993300,
    0xff663300, 0xff333300, 0xff003300, 0xffff0000, 0xffcc0000, 0xff990000, 0xff660000, 0xff330000,
    0xff0000ee, 0xff0000dd, 0xff0000bb, 0xff0000aa, 0xff000088, 0xff000077, 0xff000055, 0xff000044,
    0xff000022, 0xff000011, 0xff00ee00, 0xff00dd00, 0xff00bb00, 0xff00aa00, 0xff008800, 0xff007700,
    0xff005500, 0xff004400, 0xff002200, 0xff001100, 0xffee0000, 0xffdd0000, 0xffbb0000, 0xffaa0000,
    0xff880000, 0xff770000, 0xff550000, 0xff440000, 0xff220000, 0xff110000, 0xffeeeeee, 0xffdddddd,
    0xffbbbbbb, 0xffaaaaaa, 0xff888888, 0xff777777, 0xff555555, 0xff444444, 0xff222222, 0xff111111,
};

using read_error_text::counted;
using read_error_text::grouped;
using read_error_text::quoted;

namespace layout {
constexpr std::size_t file_header_size = 8; // "VOX " and the version
constexpr std::size_t chunk_header_size = 12; // id, content size, children's size
constexpr std::size_t palette_size = 4 * 256;
constexpr std::int32_t written_version = 150;
} // namespace layout

std::int64_t as_number(std::size_t n)
{
    return static_cast<std::int64_t>(n);
}

// The reader's way out: thrown where a fault is found, caught once in parse_vox.
struct Refusal {
    ReadError error;
};

// The stream failed, with the system's error: the file cannot be read.
struct Unreadable {
    int error = 0;
};

[[noreturn]] void refuse(ReadError::Kind kind, std::string message, std::size_t offset)
{
    throw Refusal{{kind, std::move(message), as_number(offset), {}, {}}};
}

std::string chunk_name(std::string_view id, std::size_t at)
{
    return "the " + quoted(id) + " chunk at byte " + grouped(as_number(at));
}

// Reads the content of one chunk, held from byte `begin` of the file on, refusing whatever
// would run past the chunk's end.
class ChunkReader {
public:
    ChunkReader(std::span<const std::uint8_t> content, std::size_t begin, std::size_t end, std::string name)
        : content_(content), begin_(begin), at_(begin), end_(end), name_(std::move(name))
    {
    }

    std::size_t at() const { return at_; }
    std::size_t left() const { return end_ - at_; }
    const std::string& name() const { return name_; }

    std::int32_t int32(std::string_view what)
    {
        need(4, what);
        const auto value = binary_io::load<std::int32_t>(here());
        at_ += 4;
        return value;
    }

    // A count of records of at least `record_size` bytes each, which must fit what is left.
    std::uint32_t count(std::string_view one, std::string_view many, std::size_t record_size)
    {
        const std::size_t field = at_;
        const std::int32_t n = int32(many);
        if (n < 0 || static_cast<std::uint64_t>(n) * record_size > left())
            refuse(ReadError::Kind::damaged,
                   name_ + " gives " + counted(n, one, many) + ", but " +
                       counted(as_number(left()), "byte is", "bytes are") + " left in it",
                   field);
        return static_cast<std::uint32_t>(n);
    }

    std::string text(std::string_view what)
    {
        const std::size_t field = at_;
        const std::int32_t size = int32(what);
        if (size < 0 || static_cast<std::uint64_t>(size) > left())
            refuse(ReadError::Kind::damaged,
                   name_ + " gives a " + std::string(what) + " of " + counted(size, "byte", "bytes") + ", but " +
                       counted(as_number(left()), "byte is", "bytes are") + " left in it",
                   field);
        std::string value(reinterpret_cast<const char*>(here()), static_cast<std::size_t>(size));
        at_ += static_cast<std::size_t>(size);
        return value;
    }

    std::span<const std::uint8_t> bytes(std::size_t n, std::string_view what)
    {
        need(n, what);
        const auto span = content_.subspan(at_ - begin_, n);
        at_ += n;
        return span;
    }

private:
    void need(std::size_t n, std::string_view what) const
    {
        if (left() < n)
            refuse(ReadError::Kind::damaged,
                   name_ + " ends within its " + std::string(what) + " (" + counted(as_number(n), "byte", "bytes") +
                       " needed, " + grouped(as_number(left())) + " left)",
                   at_);
    }

    const std::uint8_t* here() const { return content_.data() + (at_ - begin_); }

    std::span<const std::uint8_t> content_;
    std::size_t begin_;
    std::size_t at_;
    std::size_t end_;
    std::string name_;
};

// A dictionary of the file: pairs of strings, the later of two equal keys winning.
struct Dictionary {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t offset = 0;

    const std::string* find(std::string_view key) const
    {
        for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
            if (it->first == key)
                return &it->second;
        return nullptr;
    }
};

Dictionary read_dictionary(ChunkReader& in, std::string_view what)
{
    Dictionary dictionary;
    dictionary.offset = in.at();
    const std::uint32_t n = in.count(std::string(what) + " entry", std::string(what) + " entries", 8);
    dictionary.pairs.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::string key = in.text("key");
        std::string value = in.text("value");
        dictionary.pairs.emplace_back(std::move(key), std::move(value));
    }
    return dictionary;
}

std::optional<std::int64_t> whole_number(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::int32_t frame_index(const Dictionary& dictionary, std::int32_t otherwise, const std::string& whose)
{
    const std::string* text = dictionary.find("_f");
    if (!text)
        return otherwise;
    const auto value = whole_number(*text);
    if (!value || *value < 0 || *value > std::numeric_limits<std::int32_t>::max())
        refuse(ReadError::Kind::damaged, whose + " has the frame index " + quoted(*text) + ", where a whole number 0 or more belongs",
               dictionary.offset);
    return static_cast<std::int32_t>(*value);
}

bool says_hidden(const Dictionary& dictionary)
{
    const std::string* text = dictionary.find("_hidden");
    return text && *text == "1";
}

// Where the parser's bytes come from, front to back: the whole file in memory, or a stream
// read a chunk at a time, so that only what is kept (the voxels) takes memory, not the file.
class ByteSource {
public:
    explicit ByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes), size_(bytes.size()) {}
    // `size` is the file's size when it was opened; a file that ends sooner is cut short.
    ByteSource(std::istream& in, std::size_t size) : in_(&in), size_(size) {}

    std::size_t size() const { return size_; }
    std::size_t at() const { return at_; }

    // Copies the next `n` bytes to `to`; they lie within size(), which the parser has checked.
    void read(std::uint8_t* to, std::size_t n)
    {
        if (in_) {
            in_->read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n));
            if (static_cast<std::size_t>(in_->gcount()) != n)
                stream_failed(at_ + static_cast<std::size_t>(in_->gcount()));
        } else {
            std::copy_n(bytes_.data() + at_, n, to);
        }
        at_ += n;
    }

    void skip(std::size_t n)
    {
        if (in_) {
            in_->ignore(static_cast<std::streamsize>(n));
            if (static_cast<std::size_t>(in_->gcount()) != n)
                stream_failed(at_ + static_cast<std::size_t>(in_->gcount()));
        }
        at_ += n;
    }

    void skip_to(std::size_t offset) { skip(offset - at_); }

private:
    [[noreturn]] void stream_failed(std::size_t end) const
    {
        if (in_->bad())
            throw Unreadable{errno};
        refuse(ReadError::Kind::cut_short,
               "the file ends after " + counted(as_number(end), "byte", "bytes") + ", though it held " +
                   counted(as_number(size_), "byte", "bytes") + " when it was opened",
               end);
    }

    std::span<const std::uint8_t> bytes_;
    std::istream* in_ = nullptr;
    std::size_t size_ = 0;
    std::size_t at_ = 0;
};

enum class NodeKind { transform, group, shape };

const char* kind_name(NodeKind kind)
{
    switch (kind) {
    case NodeKind::transform: return "transform";
    case NodeKind::group: return "group";
    case NodeKind::shape: return "shape";
    }
    return "";
}

struct Node {
    NodeKind kind = NodeKind::transform;
    std::size_t offset = 0;
    std::string name;
    bool hidden = false;
    std::int32_t layer = -1;
    std::vector<std::int32_t> children;    // one for a transform
    std::vector<VoxPlacement> placements;  // a transform's, in rising frame order
    std::vector<VoxShownModel> models;     // a shape's, in rising frame order
};

struct Layer {
    std::string name;
    bool hidden = false;
};

std::string node_name(std::int32_t id)
{
    return "node " + grouped(id);
}

// Sorts keyed entries by frame and refuses two with the same frame; a single entry holds from
// frame 0, whatever frame the file gave it.
template <typename Keyed>
void order_by_frame(std::vector<Keyed>& list, const std::string& whose, std::size_t offset)
{
    std::stable_sort(list.begin(), list.end(), [](const Keyed& a, const Keyed& b) { return a.frame < b.frame; });
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].frame == list[i - 1].frame)
            refuse(ReadError::Kind::damaged, whose + " gives frame " + grouped(list[i].frame) + " twice", offset);
    if (list.size() == 1)
        list[0].frame = 0;
}

template <typename Keyed>
const Keyed& keyed_at(const std::vector<Keyed>& list, std::int32_t frame)
{
    // The last entry at or before `frame`; before the first, the first.
    auto after = std::upper_bound(list.begin(), list.end(), frame,
                                  [](std::int32_t f, const Keyed& entry) { return f < entry.frame; });
    return after == list.begin() ? list.front() : *(after - 1);
}

VoxPlacement read_placement(const Dictionary& frame, std::int32_t position, const std::string& whose)
{
    VoxPlacement placement;
    placement.frame = frame_index(frame, position, whose);
    if (const std::string* text = frame.find("_r")) {
        const auto value = whole_number(*text);
        const auto rotation = value && *value >= 0 && *value <= 255
                                  ? VoxRotation::from_byte(static_cast<std::uint32_t>(*value))
                                  : std::nullopt;
        if (!rotation)
            refuse(ReadError::Kind::damaged,
                   whose + " has the rotation " + quoted(*text) + ", which is no whole quarter turn", frame.offset);
        placement.rotation = *rotation;
    }
    if (const std::string* text = frame.find("_t")) {
        std::string_view rest = *text;
        std::size_t axis = 0;
        bool readable = true;
        while (readable) {
            rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
            if (rest.empty())
                break;
            const std::size_t end = std::min(rest.find(' '), rest.size());
            const auto value = whole_number(rest.substr(0, end));
            readable = value && axis < 3 && *value >= std::numeric_limits<std::int32_t>::min() &&
                       *value <= std::numeric_limits<std::int32_t>::max();
            if (readable)
                placement.translation[axis++] = static_cast<std::int32_t>(*value);
            rest.remove_prefix(end);
        }
        if (!readable || axis != 3)
            refuse(ReadError::Kind::damaged,
                   whose + " has the translation " + quoted(*text) + ", where three whole numbers belong",
                   frame.offset);
    }
    return placement;
}

class VoxParser {
public:
    explicit VoxParser(ByteSource& source) : source_(source) {}

    VoxScene parse()
    {
        const std::size_t size = source_.size();
        if (size < layout::file_header_size)
            refuse(ReadError::Kind::cut_short,
                   "the file ends after " + counted(as_number(size), "byte", "bytes") +
                       ", within the 8-byte header of a .vox file",
                   size);
        std::array<std::uint8_t, layout::file_header_size> header{};
        source_.read(header.data(), header.size());
        const std::string_view magic(reinterpret_cast<const char*>(header.data()), 4);
        if (magic != "VOX ")
            refuse(ReadError::Kind::not_this_format,
                   "the file starts with " + quoted(magic) + ", where a MagicaVoxel file has \"VOX \"", 0);
        if (size < layout::file_header_size + layout::chunk_header_size)
            refuse(ReadError::Kind::cut_short,
                   "the file ends after " + counted(as_number(size), "byte", "bytes") +
                       ", within the header of its MAIN chunk",
                   size);
        const Chunk main = chunk_at(layout::file_header_size, size, "the file");
        if (main.id != "MAIN")
            refuse(ReadError::Kind::damaged, "the first chunk is " + quoted(main.id) + ", where MAIN belongs",
                   layout::file_header_size);
        if (main.end < size)
            refuse(ReadError::Kind::damaged,
                   counted(as_number(size - main.end), "byte follows", "bytes follow") +
                       " the MAIN chunk, which holds every other",
                   main.end);

        source_.skip_to(main.children);
        for (std::size_t at = main.children; at < main.end;) {
            const Chunk chunk = chunk_at(at, main.end, "the MAIN chunk");
            read_chunk(chunk);
            // Chunks inside another than MAIN are no part of the format: skipped with it.
            source_.skip_to(chunk.end);
            at = chunk.end;
        }
        if (pending_size_)
            refuse(ReadError::Kind::damaged,
                   chunk_name("SIZE", *pending_size_) + " gives model " + grouped(as_number(scene_.models.size())) +
                       " a size but no XYZI chunk of voxels follows it",
                   *pending_size_);
        place_instances();
        return std::move(scene_);
    }

private:
    struct Chunk {
        std::string id;
        std::size_t offset = 0;   // of its header
        std::size_t content = 0;  // where its content starts
        std::size_t children = 0; // where its children start, after its content
        std::size_t end = 0;
    };

    Chunk chunk_at(std::size_t at, std::size_t limit, const std::string& parent) const
    {
        // Running over the file's end is a file cut short; over a parent's end, damage.
        const auto kind = limit == source_.size() ? ReadError::Kind::cut_short : ReadError::Kind::damaged;
        if (limit - at < layout::chunk_header_size)
            refuse(kind,
                   "a chunk header at byte " + grouped(as_number(at)) + " runs over the end of " + parent +
                       " (" + counted(as_number(limit - at), "byte", "bytes") + " left of the 12 it needs)",
                   at);
        std::array<std::uint8_t, layout::chunk_header_size> header{};
        source_.read(header.data(), header.size());
        Chunk chunk;
        chunk.id.assign(reinterpret_cast<const char*>(header.data()), 4);
        chunk.offset = at;
        chunk.content = at + layout::chunk_header_size;
        const auto content_size = binary_io::load<std::int32_t>(header.data() + 4);
        const auto children_size = binary_io::load<std::int32_t>(header.data() + 8);
        const std::size_t left = limit - chunk.content;
        if (content_size < 0 || static_cast<std::uint64_t>(content_size) > left)
            refuse(content_size < 0 ? ReadError::Kind::damaged : kind,
                   chunk_name(chunk.id, at) + " claims " + counted(content_size, "byte", "bytes") +
                       " of content, but " + counted(as_number(left), "byte is", "bytes are") + " left in " + parent,
                   at + 4);
        chunk.children = chunk.content + static_cast<std::size_t>(content_size);
        if (children_size < 0 || static_cast<std::uint64_t>(children_size) > limit - chunk.children)
            refuse(children_size < 0 ? ReadError::Kind::damaged : kind,
                   chunk_name(chunk.id, at) + " claims " + counted(children_size, "byte", "bytes") +
                       " of chunks inside it, but " +
                       counted(as_number(limit - chunk.children), "byte is", "bytes are") + " left in " + parent,
                   at + 8);
        chunk.end = chunk.children + static_cast<std::size_t>(children_size);
        return chunk;
    }

    // Reads the chunk's content, which chunk_at bounded by what the file holds.
    ChunkReader content_of(const Chunk& chunk)
    {
        content_.resize(chunk.children - chunk.content);
        source_.read(content_.data(), content_.size());
        return ChunkReader(content_, chunk.content, chunk.children, chunk_name(chunk.id, chunk.offset));
    }

    void read_chunk(const Chunk& chunk)
    {
        if (chunk.id == "SIZE")
            read_size(chunk);
        else if (chunk.id == "XYZI")
            read_voxels(chunk);
        else if (chunk.id == "RGBA")
            read_palette(chunk);
        else if (chunk.id == "nTRN")
            read_transform(chunk);
        else if (chunk.id == "nGRP")
            read_group(chunk);
        else if (chunk.id == "nSHP")
            read_shape(chunk);
        else if (chunk.id == "LAYR")
            read_layer(chunk);
        // Materials, render settings, cameras, colour names, index maps and what is unknown
        // change no voxel and no place: skipped by their sizes.
    }

    void read_size(const Chunk& chunk)
    {
        if (pending_size_)
            refuse(ReadError::Kind::damaged,
                   chunk_name("SIZE", chunk.offset) + " follows another SIZE chunk with no voxels between them",
                   chunk.offset);
        ChunkReader in = content_of(chunk);
        std::array<std::int32_t, 3> sides{};
        for (std::int32_t& side : sides)
            side = in.int32("size");
        const bool fits = std::all_of(sides.begin(), sides.end(), [](std::int32_t side) {
            return side >= 1 && static_cast<std::uint32_t>(side) <= vox_limits::max_model_side;
        });
        if (!fits)
            refuse(ReadError::Kind::damaged,
                   "model " + grouped(as_number(scene_.models.size())) + " is " + std::to_string(sides[0]) + " x " +
                       std::to_string(sides[1]) + " x " + std::to_string(sides[2]) +
                       " cells; each side of a model is 1 to 256",
                   chunk.content);
        size_ = {static_cast<std::uint32_t>(sides[0]), static_cast<std::uint32_t>(sides[1]),
                 static_cast<std::uint32_t>(sides[2])};
        pending_size_ = chunk.offset;
    }

    void read_voxels(const Chunk& chunk)
    {
        if (!pending_size_)
            refuse(ReadError::Kind::damaged,
                   chunk_name("XYZI", chunk.offset) + " holds voxels, but no SIZE chunk before it gives their model's size",
                   chunk.offset);
        pending_size_.reset();
        const std::string model_name = "model " + grouped(as_number(scene_.models.size()));
        // Only the count goes through a ChunkReader; the voxels are read straight into the
        // model, so a large model is never held twice.
        const std::size_t content_size = chunk.children - chunk.content;
        std::array<std::uint8_t, 4> count_bytes{};
        const std::size_t count_size = std::min(content_size, count_bytes.size());
        source_.read(count_bytes.data(), count_size);
        ChunkReader in(std::span(count_bytes.data(), count_size), chunk.content, chunk.children,
                       chunk_name(chunk.id, chunk.offset));
        const std::size_t count_at = in.at();
        const std::uint32_t count = in.count("voxel", "voxels", 4);
        VoxModel model;
        model.size_x = size_[0];
        model.size_y = size_[1];
        model.size_z = size_[2];
        const std::uint64_t cells = std::uint64_t{model.size_x} * model.size_y * model.size_z;
        if (count > cells)
            refuse(ReadError::Kind::damaged,
                   model_name + " holds " + counted(count, "voxel", "voxels") + ", more than its " +
                       counted(as_number(cells), "cell", "cells"),
                   count_at);
        static_assert(sizeof(VoxVoxel) == 4 && std::is_trivially_copyable_v<VoxVoxel>,
                      "a voxel is its four bytes in the file: x, y, z, colour");
        model.voxels.resize(count);
        source_.read(reinterpret_cast<std::uint8_t*>(model.voxels.data()), std::size_t{count} * 4);
        const std::size_t first_at = in.at();
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = first_at + std::size_t{4} * i;
            const VoxVoxel& voxel = model.voxels[i];
            if (voxel.x >= model.size_x || voxel.y >= model.size_y || voxel.z >= model.size_z)
                refuse(ReadError::Kind::damaged,
                       model_name + ": voxel " + grouped(i) + " at (" + std::to_string(voxel.x) + ", " +
                           std::to_string(voxel.y) + ", " + std::to_string(voxel.z) + ") lies outside its " +
                           std::to_string(model.size_x) + " x " + std::to_string(model.size_y) + " x " +
                           std::to_string(model.size_z) + " cells",
                       at);
            if (voxel.colour == 0)
                refuse(ReadError::Kind::damaged,
                       model_name + ": voxel " + grouped(i) + " has colour index 0, which is no colour", at + 3);
        }
        scene_.models.push_back(std::move(model));
    }

    void read_palette(const Chunk& chunk)
    {
        if (palette_at_)
            refuse(ReadError::Kind::damaged,
                   chunk_name("RGBA", chunk.offset) + " is a second palette; the first is at byte " +
                       grouped(as_number(*palette_at_)),
                   chunk.offset);
        palette_at_ = chunk.offset;
        ChunkReader in = content_of(chunk);
        const auto b = in.bytes(layout::palette_size, "256 colours");
        for (std::size_t entry = 0; entry < 256; ++entry)
            scene_.palette[(entry + 1) % 256] = {b[4 * entry], b[4 * entry + 1], b[4 * entry + 2], b[4 * entry + 3]};
    }

    // Every node chunk starts with its id and attributes.
    std::pair<std::int32_t, Dictionary> node_start(ChunkReader& in)
    {
        const std::size_t at = in.at();
        const std::int32_t id = in.int32("node id");
        if (id < 0)
            refuse(ReadError::Kind::damaged, in.name() + " gives the node id " + grouped(id) + ", below 0", at);
        if (const auto known = nodes_.find(id); known != nodes_.end())
            refuse(ReadError::Kind::damaged,
                   in.name() + " gives " + node_name(id) + " again; it is first given at byte " +
                       grouped(as_number(known->second.offset)),
                   at);
        return {id, read_dictionary(in, "attribute")};
    }

    void read_transform(const Chunk& chunk)
    {
        ChunkReader in = content_of(chunk);
        auto [id, attributes] = node_start(in);
        Node node;
        node.kind = NodeKind::transform;
        node.offset = chunk.offset;
        if (const std::string* name = attributes.find("_name"))
            node.name = *name;
        node.hidden = says_hidden(attributes);
        node.children = {in.int32("child id")};
        in.int32("reserved id");
        node.layer = in.int32("layer id");
        const std::uint32_t frames = in.count("frame", "frames", 4);
        const std::string whose = node_name(id) + " (" + in.name() + ")";
        for (std::uint32_t f = 0; f < frames; ++f) {
            const Dictionary frame = read_dictionary(in, "frame attribute");
            node.placements.push_back(read_placement(frame, static_cast<std::int32_t>(f), whose));
        }
        if (node.placements.empty())
            node.placements.emplace_back();
        order_by_frame(node.placements, whose, chunk.offset);
        nodes_.emplace(id, std::move(node));
    }

    void read_group(const Chunk& chunk)
    {
        ChunkReader in = content_of(chunk);
        auto [id, attributes] = node_start(in);
        Node node;
        node.kind = NodeKind::group;
        node.offset = chunk.offset;
        const std::uint32_t count = in.count("child", "children", 4);
        node.children.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            node.children.push_back(in.int32("child id"));
        nodes_.emplace(id, std::move(node));
    }

    void read_shape(const Chunk& chunk)
    {
        ChunkReader in = content_of(chunk);
        auto [id, attributes] = node_start(in);
        Node node;
        node.kind = NodeKind::shape;
        node.offset = chunk.offset;
        const std::size_t count_at = in.at();
        const std::uint32_t count = in.count("model", "models", 8);
        const std::string whose = node_name(id) + " (" + in.name() + ")";
        if (count == 0)
            refuse(ReadError::Kind::damaged, whose + " shows no model", count_at);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = in.at();
            const std::int32_t model = in.int32("model id");
            const Dictionary shown = read_dictionary(in, "model attribute");
            if (model < 0)
                refuse(ReadError::Kind::damaged, whose + " shows model " + grouped(model) + ", below 0", at);
            node.models.push_back({frame_index(shown, static_cast<std::int32_t>(i), whose),
                                   static_cast<std::uint32_t>(model)});
            model_ids_at_.emplace_back(static_cast<std::uint32_t>(model), at);
        }
        order_by_frame(node.models, whose, chunk.offset);
        nodes_.emplace(id, std::move(node));
    }

    void read_layer(const Chunk& chunk)
    {
        ChunkReader in = content_of(chunk);
        const std::size_t at = in.at();
        const std::int32_t id = in.int32("layer id");
        const Dictionary attributes = read_dictionary(in, "attribute");
        if (layers_.count(id) != 0)
            refuse(ReadError::Kind::damaged, in.name() + " gives layer " + grouped(id) + " a second time", at);
        Layer layer;
        if (const std::string* name = attributes.find("_name"))
            layer.name = *name;
        layer.hidden = says_hidden(attributes);
        layers_.emplace(id, std::move(layer));
    }

    // What the walk carries down from a transform to the shapes below it.
    struct Above {
        std::size_t placements = 0; // index into composed_
        bool hidden = false;
        std::string name;
        bool name_from_layer = false;
    };

    void place_instances()
    {
        for (const auto& [model, at] : model_ids_at_)
            if (model >= scene_.models.size())
                refuse(ReadError::Kind::damaged,
                       "a shape shows model " + grouped(model) + ", but the file holds " +
                           counted(as_number(scene_.models.size()), "model", "models"),
                       at);
        if (nodes_.empty()) {
            // The oldest layout: no scene graph, every model once where it is.
            for (std::uint32_t m = 0; m < scene_.models.size(); ++m)
                scene_.instances.push_back({{}, false, false, {{0, m}}, {VoxPlacement{}}});
            return;
        }
        const auto root = nodes_.find(0);
        if (root == nodes_.end() || root->second.kind != NodeKind::transform)
            refuse(ReadError::Kind::damaged,
                   root == nodes_.end() ? "the scene graph has no node 0, the transform it starts from"
                                        : "node 0, where the scene graph starts, is a " +
                                              std::string(kind_name(root->second.kind)) + ", not a transform",
                   root == nodes_.end() ? layout::file_header_size : root->second.offset);
        composed_.push_back({VoxPlacement{}});
        placements_made_ = 1;
        parent_of_.emplace(0, -1);
        // Depth first without recursion, so that a deep graph cannot exhaust the stack.
        std::vector<std::pair<std::int32_t, Above>> work{{0, Above{}}};
        while (!work.empty()) {
            auto [id, above] = std::move(work.back());
            work.pop_back();
            const Node& node = nodes_.at(id);
            if (node.kind == NodeKind::shape) {
                scene_.instances.push_back({above.name, above.name_from_layer, above.hidden, node.models,
                                            composed_[above.placements]});
                continue;
            }
            if (node.kind == NodeKind::transform)
                above = below_transform(id, node, std::move(above));
            // Pushed in reverse, so that instances come out in the file's order of children.
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
                work.emplace_back(checked_child(id, node, *child), above);
        }
    }

    Above below_transform(std::int32_t id, const Node& node, Above above)
    {
        const Layer* layer = nullptr;
        if (const auto found = layers_.find(node.layer); found != layers_.end())
            layer = &found->second;
        above.hidden = above.hidden || node.hidden || (layer && layer->hidden);
        above.name = node.name;
        above.name_from_layer = false;
        if (above.name.empty() && layer && !layer->name.empty()) {
            above.name = layer->name;
            above.name_from_layer = true;
        }
        composed_.push_back(compose(composed_[above.placements], node.placements, id, node.offset));
        above.placements = composed_.size() - 1;
        return above;
    }

    // A transform's placements under its parent's: at every frame where either changes.
    std::vector<VoxPlacement> compose(const std::vector<VoxPlacement>& outer, const std::vector<VoxPlacement>& inner,
                                      std::int32_t id, std::size_t offset)
    {
        std::vector<std::int32_t> frames;
        for (const auto* list : {&outer, &inner})
            if (list->size() > 1)
                for (const VoxPlacement& p : *list)
                    frames.push_back(p.frame);
        std::sort(frames.begin(), frames.end());
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
        if (frames.empty())
            frames.push_back(0);
        placements_made_ += frames.size();
        // Placements are only made from the file's own, so a file that nests moving transforms
        // deeply cannot make more than its size allows.
        if (placements_made_ > source_.size())
            refuse(ReadError::Kind::damaged,
                   node_name(id) + ": the transforms nested above its shapes move at more frames than a file of " +
                       counted(as_number(source_.size()), "byte", "bytes") + " can place",
                   offset);
        std::vector<VoxPlacement> result;
        result.reserve(frames.size());
        for (const std::int32_t frame : frames) {
            const VoxPlacement& o = keyed_at(outer, frame);
            const VoxPlacement& i = keyed_at(inner, frame);
            VoxPlacement placed;
            placed.frame = frame;
            placed.rotation = o.rotation.then_inside(i.rotation);
            const auto moved = o.rotation.apply({i.translation[0], i.translation[1], i.translation[2]});
            for (std::size_t axis = 0; axis < 3; ++axis) {
                const std::int64_t value = moved[axis] + o.translation[axis];
                if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
                    refuse(ReadError::Kind::damaged,
                           node_name(id) + " is placed beyond the 32-bit numbers of a translation at frame " +
                               grouped(frame),
                           offset);
                placed.translation[axis] = static_cast<std::int32_t>(value);
            }
            result.push_back(placed);
        }
        return result;
    }

    std::int32_t checked_child(std::int32_t parent, const Node& node, std::int32_t child)
    {
        const auto found = nodes_.find(child);
        if (found == nodes_.end())
            refuse(ReadError::Kind::damaged,
                   node_name(parent) + " names " + node_name(child) + " as its child, but the file has no such node",
                   node.offset);
        const NodeKind kind = found->second.kind;
        const bool fits = node.kind == NodeKind::transform ? kind != NodeKind::transform : kind == NodeKind::transform;
        if (!fits)
            refuse(ReadError::Kind::damaged,
                   node_name(parent) + ", a " + kind_name(node.kind) + ", has the " + kind_name(kind) + " " +
                       node_name(child) + " as its child, where a " +
                       (node.kind == NodeKind::transform ? "group or a shape" : "transform") + " belongs",
                   node.offset);
        if (const auto seen = parent_of_.find(child); seen != parent_of_.end()) {
            bool loop = false;
            for (std::int32_t up = parent; up != -1 && !loop; up = parent_of_.at(up))
                loop = up == child;
            refuse(ReadError::Kind::damaged,
                   loop ? node_name(parent) + " names " + node_name(child) +
                              " as its child, which lies above it: the scene graph loops"
                        : node_name(child) + " is the child of both " + node_name(seen->second) + " and " +
                              node_name(parent) + "; each node has one parent",
                   node.offset);
        }
        parent_of_.emplace(child, parent);
        return child;
    }

    ByteSource& source_;
    std::vector<std::uint8_t> content_; // of the chunk being read, but for voxels
    VoxScene scene_;
    std::array<std::uint32_t, 3> size_{};
    std::optional<std::size_t> pending_size_; // the SIZE chunk waiting for its voxels
    std::optional<std::size_t> palette_at_;
    std::unordered_map<std::int32_t, Node> nodes_;
    std::unordered_map<std::int32_t, Layer> layers_;
    std::vector<std::pair<std::uint32_t, std::size_t>> model_ids_at_;
    std::unordered_map<std::int32_t, std::int32_t> parent_of_;
    std::vector<std::vector<VoxPlacement>> composed_;
    std::uint64_t placements_made_ = 0;
};

// Writes chunks and the file's strings and dictionaries.
class VoxWriter {
public:
    std::string take() { return std::move(out_); }

    void int32(std::int32_t value)
    {
        char b[4];
        binary_io::store(reinterpret_cast<unsigned char*>(b), value);
        out_.append(b, 4);
    }
    void text(std::string_view value)
    {
        int32(static_cast<std::int32_t>(value.size()));
        out_.append(value);
    }
    void dictionary(const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        int32(static_cast<std::int32_t>(pairs.size()));
        for (const auto& [key, value] : pairs) {
            text(key);
            text(value);
        }
    }
    void raw(std::string_view bytes) { out_.append(bytes); }

    // Starts a chunk; end_chunk fills in its sizes. Chunks inside MAIN are its children.
    std::size_t begin_chunk(std::string_view id)
    {
        const std::size_t at = out_.size();
        out_.append(id);
        out_.append(8, '\0');
        return at;
    }
    void end_chunk(std::size_t at, bool as_children = false)
    {
        const std::size_t length = out_.size() - at - layout::chunk_header_size;
        if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw std::invalid_argument("a .vox file cannot hold this scene: it needs a chunk over 2 GiB");
        const auto size = static_cast<std::int32_t>(length);
        auto* header = reinterpret_cast<unsigned char*>(out_.data() + at);
        binary_io::store(header + (as_children ? 8 : 4), size);
    }

private:
    std::string out_;
};

std::string translation_text(const std::array<std::int32_t, 3>& t)
{
    return std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]);
}

template <typename Keyed>
std::optional<std::string> keyed_fault(const std::vector<Keyed>& list, const std::string& whose)
{
    if (list.empty())
        return whose + " is empty";
    if (list.size() == 1 && list[0].frame != 0)
        return whose + " has one entry, at frame " + std::to_string(list[0].frame) + " instead of 0";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].frame < 0)
            return whose + " names a frame below 0";
        if (i > 0 && list[i].frame <= list[i - 1].frame)
            return whose + " is not in rising frame order";
    }
    return std::nullopt;
}

} // namespace

const VoxPalette& vox_default_palette()
{
    static const VoxPalette palette = [] {
        VoxPalette p;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const std::uint32_t w = default_palette_words[i];
            p[i] = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w >> 16),
                    static_cast<std::uint8_t>(w >> 24)};
        }
        return p;
    }();
    return palette;
}

std::optional<VoxRotation> VoxRotation::from_byte(std::uint32_t value)
{
    // Bits 0-1 and 2-3: the columns of rows 0 and 1 (row 2 takes the one left); bits 4-6: the
    // rows' signs, set for -1.
    const std::uint32_t first = value & 3;
    const std::uint32_t second = (value >> 2) & 3;
    if (value > 0x7f || first == 3 || second == 3 || first == second)
        return std::nullopt;
    VoxRotation r;
    r.column = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second),
                static_cast<std::uint8_t>(3 - first - second)};
    for (std::size_t row = 0; row < 3; ++row)
        r.sign[row] = (value >> (4 + row)) & 1 ? -1 : 1;
    return r;
}

std::uint8_t VoxRotation::byte() const
{
    std::uint32_t value = column[0] | column[1] << 2;
    for (std::size_t row = 0; row < 3; ++row)
        if (sign[row] < 0)
            value |= 1u << (4 + row);
    return static_cast<std::uint8_t>(value);
}

VoxRotation VoxRotation::then_inside(const VoxRotation& other) const
{
    // (A B)[r] has its entry where B's row column[r] has it, with both signs.
    VoxRotation product;
    for (std::size_t row = 0; row < 3; ++row) {
        product.column[row] = other.column[column[row]];
        product.sign[row] = static_cast<std::int8_t>(sign[row] * other.sign[column[row]]);
    }
    return product;
}

std::array<std::int64_t, 3> VoxRotation::apply(const std::array<std::int64_t, 3>& v) const
{
    return {sign[0] * v[column[0]], sign[1] * v[column[1]], sign[2] * v[column[2]]};
}

bool VoxRotation::mirrors() const
{
    // The determinant: the permutation's parity times the signs.
    const int inversions = (column[0] > column[1]) + (column[0] > column[2]) + (column[1] > column[2]);
    const int negatives = (sign[0] < 0) + (sign[1] < 0) + (sign[2] < 0);
    return (inversions + negatives) % 2 == 1;
}

const VoxPlacement& VoxInstance::placement_at(std::int32_t frame) const
{
    return keyed_at(placements, frame);
}

std::uint32_t VoxInstance::model_at(std::int32_t frame) const
{
    return keyed_at(models, frame).model;
}

std::int32_t VoxScene::frame_count() const
{
    std::int32_t last = 0;
    for (const VoxInstance& instance : instances) {
        if (!instance.placements.empty())
            last = std::max(last, instance.placements.back().frame);
        if (!instance.models.empty())
            last = std::max(last, instance.models.back().frame);
    }
    return last + 1;
}

std::optional<std::string> vox_scene_fault(const VoxScene& scene)
{
    for (std::size_t m = 0; m < scene.models.size(); ++m) {
        const VoxModel& model = scene.models[m];
        const std::string name = "model " + std::to_string(m);
        for (const std::uint32_t side : {model.size_x, model.size_y, model.size_z})
            if (side < 1 || side > vox_limits::max_model_side)
                return name + " has a side of " + std::to_string(side) + ", where 1 to 256 belongs";
        if (model.voxels.size() > std::uint64_t{model.size_x} * model.size_y * model.size_z)
            return name + " holds more voxels than cells";
        for (const VoxVoxel& v : model.voxels) {
            if (v.x >= model.size_x || v.y >= model.size_y || v.z >= model.size_z)
                return name + " has a voxel outside its size";
            if (v.colour == 0)
                return name + " has a voxel of colour index 0";
        }
    }
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        const VoxInstance& instance = scene.instances[i];
        const std::string name = "instance " + std::to_string(i);
        if (instance.name_from_layer && instance.name.empty())
            return name + " takes an empty name from its layer";
        if (auto fault = keyed_fault(instance.models, name + "'s list of models"))
            return fault;
        if (auto fault = keyed_fault(instance.placements, name + "'s list of placements"))
            return fault;
        for (const VoxShownModel& shown : instance.models)
            if (shown.model >= scene.models.size())
                return name + " shows model " + std::to_string(shown.model) + ", which the scene lacks";
    }
    // Each instance takes two nodes after the root and its group.
    if (scene.instances.size() > (std::numeric_limits<std::int32_t>::max() - 2) / 2)
        return std::string("the scene has more instances than node ids can number");
    return std::nullopt;
}

std::array<std::int64_t, 3> vox_world_cell(const VoxModel& model, const VoxPlacement& placement, const VoxVoxel& voxel)
{
    // In half cells, a cell's centre relative to the box's centre is odd on every axis, and so
    // it stays when turned; halved back, it names a cell again.
    const std::array<std::int64_t, 3> doubled{2 * std::int64_t{voxel.x} + 1 - 2 * std::int64_t{model.size_x / 2},
                                              2 * std::int64_t{voxel.y} + 1 - 2 * std::int64_t{model.size_y / 2},
                                              2 * std::int64_t{voxel.z} + 1 - 2 * std::int64_t{model.size_z / 2}};
    const auto turned = placement.rotation.apply(doubled);
    std::array<std::int64_t, 3> cell{};
    for (std::size_t axis = 0; axis < 3; ++axis)
        cell[axis] = (turned[axis] - 1) / 2 + placement.translation[axis];
    return cell;
}

namespace {

VoxReadResult parse_from(ByteSource& source)
{
    try {
        return {VoxParser(source).parse(), std::nullopt, {}};
    } catch (Refusal& refusal) {
        return {std::nullopt, std::move(refusal.error), {}};
    } catch (const Unreadable& failure) {
        return {std::nullopt, std::nullopt, "cannot be read: " + system_reason(failure.error)};
    }
}

} // namespace

VoxReadResult parse_vox(std::span<const std::uint8_t> bytes)
{
    ByteSource source(bytes);
    return parse_from(source);
}

VoxReadResult read_vox(const std::string& path)
{
    RegularFile file(path);
    return read_vox(file);
}

VoxReadResult read_vox(RegularFile& file)
{
    if (!file.is_open())
        return {std::nullopt, std::nullopt, file.refusal_text()};
    return read_vox(file.stream(), file.size());
}

VoxReadResult read_vox(std::istream& in, std::uint64_t size)
{
    // The size is checked before anything is read, and every size in the file against what
    // it still holds, so memory stays in proportion to the file.
    if (size > vox_limits::max_file_size)
        return {std::nullopt,
                ReadError{ReadError::Kind::damaged,
                          "the file is larger than " +
                              counted(static_cast<std::int64_t>(vox_limits::max_file_size), "byte", "bytes") +
                              ", more than any model needs",
                          static_cast<std::int64_t>(vox_limits::max_file_size), {}, {}},
                {}};
    ByteSource source(in, static_cast<std::size_t>(size));
    return parse_from(source);
}

std::string vox_file_bytes(const VoxScene& scene)
{
    if (auto fault = vox_scene_fault(scene))
        throw std::invalid_argument("a .vox file cannot hold this scene: " + *fault);
    VoxWriter out;
    out.raw("VOX ");
    out.int32(layout::written_version);
    const std::size_t main = out.begin_chunk("MAIN");
    for (const VoxModel& model : scene.models) {
        const std::size_t size = out.begin_chunk("SIZE");
        for (const std::uint32_t side : {model.size_x, model.size_y, model.size_z})
            out.int32(static_cast<std::int32_t>(side));
        out.end_chunk(size);
        const std::size_t voxels = out.begin_chunk("XYZI");
        out.int32(static_cast<std::int32_t>(model.voxels.size()));
        for (const VoxVoxel& v : model.voxels) {
            const char b[4] = {static_cast<char>(v.x), static_cast<char>(v.y), static_cast<char>(v.z),
                               static_cast<char>(v.colour)};
            out.raw(std::string_view(b, 4));
        }
        out.end_chunk(voxels);
    }

    // Layer 0 holds every instance that takes no name from a layer; each name that does gets one.
    std::vector<std::string> layer_names{""};
    std::vector<std::int32_t> instance_layer;
    for (const VoxInstance& instance : scene.instances) {
        if (!instance.name_from_layer) {
            instance_layer.push_back(0);
            continue;
        }
        auto found = std::find(layer_names.begin() + 1, layer_names.end(), instance.name);
        if (found == layer_names.end())
            found = layer_names.insert(layer_names.end(), instance.name);
        instance_layer.push_back(static_cast<std::int32_t>(found - layer_names.begin()));
    }

    // Node 0 is the root transform, node 1 the group under it, then a transform and its shape
    // for each instance.
    const std::size_t root = out.begin_chunk("nTRN");
    out.int32(0);
    out.dictionary({});
    out.int32(1);
    out.int32(-1);
    out.int32(-1);
    out.int32(1);
    out.dictionary({});
    out.end_chunk(root);
    const std::size_t group = out.begin_chunk("nGRP");
    out.int32(1);
    out.dictionary({});
    out.int32(static_cast<std::int32_t>(scene.instances.size()));
    for (std::size_t i = 0; i < scene.instances.size(); ++i)
        out.int32(static_cast<std::int32_t>(2 + 2 * i));
    out.end_chunk(group);
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        const VoxInstance& instance = scene.instances[i];
        const auto id = static_cast<std::int32_t>(2 + 2 * i);
        const std::size_t transform = out.begin_chunk("nTRN");
        out.int32(id);
        std::vector<std::pair<std::string, std::string>> attributes;
        if (!instance.name_from_layer && !instance.name.empty())
            attributes.emplace_back("_name", instance.name);
        if (instance.hidden)
            attributes.emplace_back("_hidden", "1");
        out.dictionary(attributes);
        out.int32(id + 1);
        out.int32(-1);
        out.int32(instance_layer[i]);
        out.int32(static_cast<std::int32_t>(instance.placements.size()));
        for (const VoxPlacement& placement : instance.placements) {
            std::vector<std::pair<std::string, std::string>> frame{
                {"_r", std::to_string(placement.rotation.byte())}, {"_t", translation_text(placement.translation)}};
            if (instance.placements.size() > 1)
                frame.emplace_back("_f", std::to_string(placement.frame));
            out.dictionary(frame);
        }
        out.end_chunk(transform);
        const std::size_t shape = out.begin_chunk("nSHP");
        out.int32(id + 1);
        out.dictionary({});
        out.int32(static_cast<std::int32_t>(instance.models.size()));
        for (const VoxShownModel& shown : instance.models) {
            out.int32(static_cast<std::int32_t>(shown.model));
            if (instance.models.size() > 1)
                out.dictionary({{"_f", std::to_string(shown.frame)}});
            else
                out.dictionary({});
        }
        out.end_chunk(shape);
    }

    const std::size_t palette = out.begin_chunk("RGBA");
    for (std::size_t entry = 0; entry < 256; ++entry) {
        const VoxColour& c = scene.palette[(entry + 1) % 256];
        const char b[4] = {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue),
                           static_cast<char>(c.alpha)};
        out.raw(std::string_view(b, 4));
    }
    out.end_chunk(palette);
    for (std::size_t l = 0; l < layer_names.size(); ++l) {
        const std::size_t layer = out.begin_chunk("LAYR");
        out.int32(static_cast<std::int32_t>(l));
        if (layer_names[l].empty())
            out.dictionary({});
        else
            out.dictionary({{"_name", layer_names[l]}});
        out.int32(-1);
        out.end_chunk(layer);
    }
    out.end_chunk(main, true);
    return out.take();
}

SaveResult save_vox_file(const std::string& path, const VoxScene& scene)
{
    return save_file_safely(path, vox_file_bytes(scene));
}
