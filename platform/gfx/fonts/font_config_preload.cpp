#include "platform/gfx/fonts/font_config_preload.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace gfx {

namespace {

// fontconfig's first use from any thread either finds the configuration this
// thread made or makes its own; one of the two is kept.
class FontConfigReader {
public:
    void start()
    {
        try {
            reader_ = std::thread([] { FcInit(); });
        } catch (const std::system_error&) {
            // read at the first font instead
        }
    }
    ~FontConfigReader()
    {
        if (reader_.joinable())
            reader_.join();
    }

private:
    std::thread reader_;
};

} // namespace

void preloadFontConfig()
{
    static FontConfigReader reader;
    static std::once_flag once;
    std::call_once(once, [] { reader.start(); });
}

} // namespace gfx
