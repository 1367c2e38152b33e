#include "model/voxel_animation.h"

#include "model/binary_io.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr std::size_t name_field_size = VoxelAnimation::max_name_length;

// A name field holds the name up to its first NUL; all 16 bytes when there is none.
bool read_name_field(std::istream& in, std::string& name)
{
    char field[name_field_size];
    if (!binary_io::read_bytes(in, field, sizeof field))
        return false;
    name.assign(field, strnlen(field, sizeof field));
    return true;
}

void write_name_field(std::ostream& out, const std::string& name)
{
    char field[name_field_size] = {};
    std::memcpy(field, name.data(), std::min(name.size(), sizeof field));
    binary_io::write_bytes(out, field, sizeof field);
}

} // namespace

const std::string& VoxelAnimation::section_name(std::uint32_t index) const
{
    if (index >= section_count)
        throw std::out_of_range("VoxelAnimation::section_name read");
    return section_names[index];
}

std::string& VoxelAnimation::section_name(std::uint32_t index)
{
    if (index >= section_count)
        throw std::out_of_range("VoxelAnimation::section_name write");
    return section_names[index];
}

const Matrix34& VoxelAnimation::transform(std::uint32_t frame, std::uint32_t section) const
{
    if (section >= section_count || frame >= frame_count)
        throw std::out_of_range("VoxelAnimation::transform");
    return transforms[static_cast<std::size_t>(frame) * section_count + section];
}

std::istream& operator>>(std::istream& in, VoxelAnimation& animation)
{
    VoxelAnimation working;
    if (!read_name_field(in, working.name))
        return in;

    unsigned char counts[8];
    if (!binary_io::read_bytes(in, counts, sizeof counts))
        return in;
    working.frame_count = binary_io::load<std::uint32_t>(counts);
    working.section_count = binary_io::load<std::uint32_t>(counts + 4);

    // A product past 32 bits could never be indexed by the counts: not a valid file.
    const std::uint64_t transform_count = std::uint64_t{working.frame_count} * working.section_count;
    if (transform_count > std::numeric_limits<std::uint32_t>::max()) {
        in.setstate(std::ios::failbit);
        return in;
    }

    // Lists grow only as their bytes arrive, so a lying count costs no memory.
    for (std::uint32_t s = 0; s < working.section_count; ++s) {
        std::string name;
        if (!read_name_field(in, name))
            return in;
        working.section_names.push_back(std::move(name));
    }
    for (std::uint64_t t = 0; t < transform_count; ++t) {
        Matrix34 m = Matrix34::identity();
        if (!(in >> m))
            return in;
        working.transforms.push_back(m);
    }

    animation = std::move(working);
    return in;
}

std::ostream& operator<<(std::ostream& out, const VoxelAnimation& animation)
{
    write_name_field(out, animation.name);
    unsigned char counts[8];
    binary_io::store(counts, animation.frame_count);
    binary_io::store(counts + 4, animation.section_count);
    binary_io::write_bytes(out, counts, sizeof counts);
    for (const std::string& name : animation.section_names)
        write_name_field(out, name);
    for (const Matrix34& m : animation.transforms)
        out << m;
    return out;
}
