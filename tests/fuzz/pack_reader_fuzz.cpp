// libFuzzer target: any bytes as a pack. Mounting them and opening every
// listed entry must never crash, hang or read out of bounds; damaged input
// ends as null streams and log lines.
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMNIKA_FUZZ=ON -DLUMNIKA_TESTS=OFF
//   cmake --build build-fuzz --target pack_reader_fuzz
//   build-fuzz/archive/pack_reader_fuzz -max_len=8192 -max_total_time=600 <corpus folder>
//
// A good corpus: a few small packs made with `zip -P <password>` (which marks
// entries with a data descriptor) and with tools/pack_builder (which does not).
#include "base/debug_console.h"
#include "archive/memory_stream.h"
#include "archive/pack_archive.h"
#include "archive/resource_manager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A threshold above every level keeps log lines from the file.
    DebugConsole::instance().setLevel(DebugConsole::LevelError + 1);
    if (size > UINT32_MAX)
        return 0;
    MemoryStream pack(data, static_cast<std::uint32_t>(size));
    ResourceManager manager;
    auto* archive = new PackArchive;
    archive->mount(&pack);
    std::vector<std::u16string> names;
    for (const ArchiveEntry* entry : archive->entries)
        names.push_back(entry->wideName);
    manager.mount(archive);

    names.push_back(u"data/panel.dds");
    names.push_back(u"vqrn/tolek407.wuz");
    for (const std::u16string& name : names) {
        std::unique_ptr<Stream> resource(manager.open(name.c_str()));
        if (resource && resource->size() > 0) {
            // Touch the first and last bytes so a short buffer shows.
            volatile BYTE first = resource->data()[0];
            volatile BYTE last = resource->data()[resource->size() - 1];
            (void)first;
            (void)last;
        }
    }
    return 0;
}
