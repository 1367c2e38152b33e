// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// Writes the large scene of the conversion benchmarks to a file, to measure zeledit-cli convert
// on it: zeledit-make-large-vox OUT.vox
#include "vox_cases.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: zeledit-make-large-vox OUT.vox\n";
        return 2;
    }
    const SaveResult saved = save_vox_file(argv[1], vox_cases::large_scene());
    if (!saved.ok()) {
        std::cerr << "zeledit-make-large-vox: " << argv[1] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
