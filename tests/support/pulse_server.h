#pragma once
// A private PulseAudio sound server for a test: user mode, in a folder of its
// own, reached only through its socket (PULSE_SERVER=address()), with one null
// sink "out" whose monitor can be recorded. It runs as root too (it warns);
// nothing of the user's own sound setup is used or touched.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class PulseServer {
public:
    explicit PulseServer(std::filesystem::path folder);
    ~PulseServer(); // kills the server
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    const std::string& address() const { return address_; }

    // Starts the server with the sink and waits until it answers; false when
    // it did not within a few seconds (its output is in the folder's server.log).
    bool start();
    void kill(); // at once (SIGKILL), as a crash would
    bool removeSink();
    bool addSink();

    // pactl run against this server; its exit code.
    int pactl(const std::string& arguments) const;

private:
    bool sinkPresent() const;

    const std::filesystem::path folder_;
    const std::string address_;
    pid_t server_ = -1;
};

// The sink's monitor recorded by parec as float stereo at 44100 Hz from the
// moment it is made, read without waiting.
class MonitorRecording {
public:
    explicit MonitorRecording(const PulseServer& server);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    // Reads what arrived so far: true once a sample louder than `floor` came.
    bool heard(float floor = 1e-3f);
    // Reads what arrived so far: true once anything came, which a sink does
    // only once it runs.
    bool receiving();

private:
    pid_t recorder_ = -1;
    int pipe_ = -1;
    void read(float floor);

    std::vector<char> pending_; // the bytes of a sample not yet whole
    bool receiving_ = false;
    bool heard_ = false;
};
