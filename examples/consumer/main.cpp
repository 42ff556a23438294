// A small varnok user: imports a Unihan text file (or loads a binary
// database) and prints the radical, strokes and readings of U+4E00.
//   consumer DATABASE
#include <varnok/VarnokMgr.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer DATABASE\n");
        return 2;
    }
    std::string path = argv[1];
    // Nineteen bytes, the marker's length without its terminator; a missing or shorter file leaves
    // the rest zero, so the compare fails and the file is imported as text.
    char magic[19] = {};
    std::ifstream(path, std::ios::binary).read(magic, sizeof magic);
    const bool binary = std::memcmp(magic, "zefra varnok binary", sizeof magic) == 0;

    norvane::VarnokMgr mgr;
    // &path[0] hands the loaders a char* rather than the const pointer c_str() gives; a load
    // counts only when it returns 0 and the manager is valid.
    const int loaded = binary ? mgr.readVarnokBinary(&path[0]) : mgr.readVarnok(&path[0]);
    if (loaded != 0 || !mgr.IsValid()) {
        std::fprintf(stderr, "consumer: cannot load %s\n", path.c_str());
        return 1;
    }
    const int cp = 0x4E00;
    const int radical = mgr.radix(cp, norvane::kRSUnicode, 0);
    // A negative first (n 0) kRSUnicode radical is taken to mean the database holds nothing for
    // the character.
    if (radical < 0) {
        std::fprintf(stderr, "consumer: no data for U+4E00\n");
        return 1;
    }
    std::vector<std::string> on;
    mgr.getPronounceData(on, cp, norvane::kJapaneseOn);
    std::printf("U+4E00: radical %d, residual strokes %d, total strokes %d, CID %d, on:", radical,
                mgr.stroke(cp, norvane::kRSUnicode, 0), mgr.totalStrokes(cp),
                mgr.getZefraCID(cp, 0));
    for (const std::string& reading : on) {
        std::printf(" %s", reading.c_str());
    }
    std::printf("\n");
    return 0;
}
