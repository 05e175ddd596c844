// Channel handles and the table of live systems they are looked up in.
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/sound/sound_system.h"

namespace sound {
namespace {

static_assert(sizeof(uintptr_t) == 8, "channel handles need 64-bit pointers");

// A handle holds, from the top bit down, 16 bits of system id, 32 of generation and 16 of slot
// plus one. System 1, generation 2, slot 0 gives 0x0001000000020001.
constexpr int kSystemShift = 48;
constexpr int kGenerationShift = 16;
constexpr uintptr_t kSlotMask = 0xffff;
constexpr uintptr_t kGenerationMask = 0xffffffff;

struct Registry {
    std::mutex mutex;
    std::map<uint32_t, SoundSystem*> systems;
    uint32_t nextId = 1;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

uint32_t registerSystem(SoundSystem* system)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Ids must fit the handle's top 16 bits, so the counter wraps after 0xffff; 0 and ids still in
    // the table are passed over.
    while (r.nextId == 0 || r.systems.count(r.nextId))
        r.nextId = (r.nextId + 1) & 0xffff;
    const uint32_t id = r.nextId;
    r.nextId = (r.nextId + 1) & 0xffff;
    r.systems[id] = system;
    return id;
}

void unregisterSystem(uint32_t id)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.systems.erase(id);
}

FMOD::Channel* channelHandle(uint32_t systemId, ChannelId id)
{
    // Adding one to the slot keeps the low 16 bits nonzero for slot 0, which is how decodeChannel
    // tells a handle from null.
    const uintptr_t value = (static_cast<uintptr_t>(systemId) << kSystemShift) |
                            (static_cast<uintptr_t>(id.generation) << kGenerationShift) |
                            static_cast<uintptr_t>(id.slot + 1);
    return reinterpret_cast<FMOD::Channel*>(value);
}

bool decodeChannel(const void* handle, SoundSystem** system, ChannelId* id)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if ((value & kSlotMask) == 0)
        return false;
    id->slot = static_cast<int>(value & kSlotMask) - 1;
    id->generation = static_cast<uint32_t>((value >> kGenerationShift) & kGenerationMask);
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Looking the id up rejects handles of systems that have unregistered, without touching their
    // memory. By then *id has been written, so callers may use it only on true.
    auto found = r.systems.find(static_cast<uint32_t>(value >> kSystemShift));
    if (found == r.systems.end())
        return false;
    *system = found->second;
    return true;
}

} // namespace sound
