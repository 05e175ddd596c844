// The floor under the player's frame cost: a bare SDL2 + OpenGL 3.3 core
// program that shows a 512 x 512 window at the render thread's pace (one
// frame, then a pause that brings the period to about 18 ms, open loop) and
// draws only what its mode asks for:
//
//   clear     clear and swap
//   quad      one textured quad over the whole window, linear filter, and swap
//   present   that quad drawn as the graphics layer draws on its back buffer:
//             straight on a window framebuffer with alpha and a depth buffer
//             that nothing tests, its rows turned over by the clip origin;
//             then the layer's Present, the swap alone
//   loops     no drawing: the player's two loops as they run while its window
//             is covered, while an MP3 plays. The main thread polls for one
//             event, takes the lock both threads share, and sleeps 10 ms when
//             no event came; the render thread takes the lock, sleeps 20 ms
//             holding it (a frame that cannot be seen) and starts again. The
//             track is decoded by libmpg123 in SDL's audio callback, in the
//             player's output format, and starts again at its end.
//
//   bench-floor <clear|quad|present> <seconds> [present log [window size]]
//   bench-floor loops <seconds> <mp3 file>
//
// The window is 512 x 512 unless a size is given (1024 for the player at
// scale 2); the picture stays 512 x 512, drawn over the whole window.
//
// With a log file named, every swap appends the CLOCK_MONOTONIC time in
// nanoseconds on a line of its own: the same lines the graphics layer writes
// under LUMNIKA_GFX_PRESENT_LOG, so one tool reads both programs.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSize = 512; // the picture
constexpr int kFramePeriodMs = 18;
int windowSize = kSize;

enum class Mode { Clear, Quad, Present, Loops };

const char* const kVertexSource = "#version 330 core\n"
                                  "layout(location = 0) in vec2 position;\n"
                                  "out vec2 texCoord;\n"
                                  "void main() {\n"
                                  "    texCoord = position * 0.5 + 0.5;\n"
                                  "    gl_Position = vec4(position, 0.0, 1.0);\n"
                                  "}\n";

const char* const kFragmentSource = "#version 330 core\n"
                                    "uniform sampler2D picture;\n"
                                    "in vec2 texCoord;\n"
                                    "out vec4 fragColor;\n"
                                    "void main() {\n"
                                    "    fragColor = texture(picture, texCoord);\n"
                                    "}\n";

std::uint64_t monotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

// The render thread measures a frame with a millisecond clock.
std::uint32_t milliseconds() { return static_cast<std::uint32_t>(monotonicNanoseconds() / 1000000u); }

GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "bench-floor: shader: %s\n", log);
        std::exit(1);
    }
    return shader;
}

GLuint makeProgram()
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexSource));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentSource));
    glLinkProgram(program);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    return program;
}

// A picture with detail everywhere, in the bytes B, G, R, A as the layer
// uploads its textures. Its internal format is left unsized, so that Mesa
// keeps those bytes in the window's order: the cheapest picture to draw.
GLuint makePicture()
{
    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            std::uint8_t* p = &pixels[(y * kSize + x) * 4];
            p[0] = static_cast<std::uint8_t>(x ^ y);
            p[1] = static_cast<std::uint8_t>(y / 2);
            p[2] = static_cast<std::uint8_t>(x / 2);
            p[3] = 0xFF;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

GLuint makeQuad()
{
    const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    GLuint vertexArray = 0, buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    return vertexArray;
}

class Floor {
public:
    Floor(Mode mode, SDL_Window* window) : mode_(mode), window_(window)
    {
        if (mode_ == Mode::Clear)
            return;
        makeProgram();
        makeQuad();
        if (mode_ == Mode::Present)
            glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE); // as on the layer's back buffer
        glActiveTexture(GL_TEXTURE0);
        makePicture(); // last, so that the picture stays bound
    }

    void frame()
    {
        if (mode_ == Mode::Clear) {
            glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        } else {
            glViewport(0, 0, windowSize, windowSize);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        SDL_GL_SwapWindow(window_);
    }

private:
    Mode mode_;
    SDL_Window* window_;
};

bool parseMode(const char* text, Mode* mode)
{
    const std::string name = text;
    if (name == "clear")
        *mode = Mode::Clear;
    else if (name == "quad")
        *mode = Mode::Quad;
    else if (name == "present")
        *mode = Mode::Present;
    else if (name == "loops")
        *mode = Mode::Loops;
    else
        return false;
    return true;
}

// Frames until `seconds` have passed or the window is closed.
void run(Floor& floor, double seconds, FILE* log)
{
    const std::uint64_t end = monotonicNanoseconds() + static_cast<std::uint64_t>(seconds * 1e9);
    for (bool open = true; open && monotonicNanoseconds() < end;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            open = open && event.type != SDL_QUIT;
        const std::uint32_t start = milliseconds();
        floor.frame();
        if (log != nullptr) {
            std::fprintf(log, "%llu\n", static_cast<unsigned long long>(monotonicNanoseconds()));
            std::fflush(log);
        }
        const float elapsed = static_cast<float>(milliseconds() - start) * 0.001f;
        SDL_Delay(static_cast<Uint32>(std::max(0, static_cast<int>(kFramePeriodMs - 1000 * elapsed))));
    }
}

// The track, decoded where SDL asks for sound, in the format the player's
// output opens (32-bit float stereo at 44.1 kHz, 1024 frames a callback).
class Playback {
public:
    bool start(const char* path)
    {
        mpg123_init();
        decoder_ = mpg123_new(nullptr, nullptr);
        if (decoder_ == nullptr)
            return false;
        mpg123_param(decoder_, MPG123_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT, 0.0);
        mpg123_format_none(decoder_);
        mpg123_format(decoder_, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_open(decoder_, path) != MPG123_OK)
            return false;
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Playback::fill;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0)
            return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    ~Playback()
    {
        if (device_ != 0)
            SDL_CloseAudioDevice(device_);
        if (decoder_ != nullptr)
            mpg123_delete(decoder_);
    }

private:
    static void fill(void* self, Uint8* stream, int length)
    {
        mpg123_handle* decoder = static_cast<Playback*>(self)->decoder_;
        std::size_t filled = 0;
        while (filled < static_cast<std::size_t>(length)) {
            std::size_t done = 0;
            const int result =
                mpg123_read(decoder, stream + filled, static_cast<std::size_t>(length) - filled, &done);
            filled += done;
            if (result == MPG123_DONE)
                mpg123_seek(decoder, 0, SEEK_SET);
            else if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
                break;
        }
        std::fill(stream + filled, stream + length, Uint8{0});
    }

    mpg123_handle* decoder_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
};

// The player's message loop and render loop while nothing can be seen. As
// in the player, the main thread is counted while it waits for the lock, and
// the render thread lets it in before it takes the lock again.
void runLoops(double seconds)
{
    std::mutex shared;
    std::atomic<int> waiting{0};
    std::atomic<bool> quit{false};
    std::thread render([&] {
        while (!quit) {
            for (int now = waiting.load(); now > 0; now = waiting.load())
                waiting.wait(now);
            std::lock_guard<std::mutex> frame(shared);
            SDL_Delay(20);
        }
    });
    const std::uint64_t end = monotonicNanoseconds() + static_cast<std::uint64_t>(seconds * 1e9);
    for (bool open = true; open && monotonicNanoseconds() < end;) {
        SDL_Event event;
        const bool got = SDL_PollEvent(&event) != 0;
        open = !got || event.type != SDL_QUIT;
        waiting.fetch_add(1);
        shared.lock();
        waiting.fetch_sub(1);
        waiting.notify_all();
        shared.unlock();
        if (!got)
            SDL_Delay(10);
    }
    quit = true;
    render.join();
}

int runLoopsMode(SDL_Window* window, double seconds, const char* track)
{
    Playback playback;
    if (!playback.start(track)) {
        std::fprintf(stderr, "bench-floor: cannot play %s: %s\n", track, SDL_GetError());
        return 1;
    }
    std::printf("playing: %s\n", track);
    std::fflush(stdout);
    runLoops(seconds);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Mode mode = Mode::Clear;
    if (argc < 3 || !parseMode(argv[1], &mode) || (mode == Mode::Loops && argc < 4)) {
        std::fprintf(stderr, "usage: bench-floor <clear|quad|present> <seconds> [present log [window size]]\n"
                             "       bench-floor loops <seconds> <mp3 file>\n");
        return 2;
    }
    if (mode != Mode::Loops && argc > 4)
        windowSize = std::clamp(std::atoi(argv[4]), 1, 4096);
    if (mode == Mode::Loops) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "bench-floor: %s\n", SDL_GetError());
            return 1;
        }
        SDL_Window* window = SDL_CreateWindow("bench-floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              kSize, kSize, SDL_WINDOW_BORDERLESS);
        if (window == nullptr) {
            std::fprintf(stderr, "bench-floor: no window: %s\n", SDL_GetError());
            return 1;
        }
        return runLoopsMode(window, std::atof(argv[2]), argv[3]);
    }
    FILE* log = argc > 3 ? std::fopen(argv[3], "w") : nullptr;
    if (argc > 3 && log == nullptr) {
        std::fprintf(stderr, "bench-floor: cannot write %s\n", argv[3]);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench-floor: %s\n", SDL_GetError());
        return 1;
    }
    // The same context as the graphics layer asks for; only the layer's
    // present has its back buffer's alpha and depth buffer on the window.
    const bool layersWindow = mode == Mode::Present;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, layersWindow ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, layersWindow ? 16 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("bench-floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          windowSize, windowSize, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "bench-floor: no OpenGL 3.3 core window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1); // as the layer does for the player's presentation
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::fflush(stdout);
    {
        Floor floor(mode, window);
        run(floor, std::atof(argv[2]), log);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (log != nullptr)
        std::fclose(log);
    return 0;
}
