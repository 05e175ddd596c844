#include "archive/resource_manager.h"

#include "base/debug_console.h"

std::uint32_t pathHash(std::u16string_view path)
{
    std::uint32_t h = 0;
    for (char16_t c : path)
        h = h * 65599u + c;
    return h;
}

ResourceManager::~ResourceManager()
{
    for (auto archive = archives.rbegin(); archive != archives.rend(); ++archive)
        delete *archive;
    index.clear();
}

void ResourceManager::mount(Archive* archive)
{
    if (archive == nullptr)
        return;
    for (const ArchiveEntry* entry : archive->entries) {
        auto [place, added] = index.emplace(pathHash(entry->wideName), Location{entry, archive});
        if (!added)
            DebugConsole::instance().error("ResourceManager: %s is not indexed: %s has the same path hash",
                                           toAnsi(entry->wideName).c_str(),
                                           toAnsi(place->second.entry->wideName).c_str());
    }
    archives.push_back(archive);
}

Stream* ResourceManager::open(const char16_t* path)
{
    if (path == nullptr)
        return nullptr;
    std::u16string_view wanted(path);
    auto found = index.find(pathHash(wanted));
    if (found == index.end() || found->second.entry->wideName != wanted) {
        // With nothing mounted there is nothing to report: the pack is absent.
        if (!empty())
            DebugConsole::instance().error("ResourceManager: %s is not in the pack",
                                           toAnsi(std::u16string(wanted)).c_str());
        return nullptr;
    }
    return found->second.archive->openEntry(found->second.entry);
}

ResourceManager* ResourceManager::instance()
{
    static ResourceManager resources;
    return &resources;
}
