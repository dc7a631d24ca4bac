// Extracts one archive into one folder with ExtractArchive, in a process of its own so its peak memory can
// be measured: update_extract_once <archive> <destination>
#include <cstdio>

#include "update/ArchiveExtraction.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: update_extract_once <archive> <destination>\n", stderr);
        return 2;
    }
    return ExtractArchive(argv[1], argv[2]) == 0 ? 0 : 1;
}
