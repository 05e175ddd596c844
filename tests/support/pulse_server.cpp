/*
 * Runs pulseaudio and parec as child processes, controls the server through pactl and receives the
 * recording through a pipe. One fork-and-exec helper starts both programs; another signals and
 * reaps them, then resets the stored pid so that ending twice does nothing. The server has to be
 * up before a recording is made, because parec gets its address at launch. Recorded bytes are
 * fetched and turned into floats only when a query asks for them.
 */
#include "support/pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Starts `arguments` with `environment` added to ours, standard output to
// `out` (a descriptor, or -1 for `log`) and standard error to `log`.
pid_t startProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   int out, const std::filesystem::path& log)
{
    // Everything the child needs is made before the fork: it only calls
    // what is safe in a copy of a process with threads.
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (char** e = environ; *e; ++e) {
        // The name is compared together with its equals sign, so a setting for HOME replaces
        // HOME=/root but leaves HOMEPAGE=x alone. Dropping the inherited entry avoids two values
        // for one name.
        const std::string_view name(*e, std::strcspn(*e, "="));
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string& s) {
            return s.compare(0, name.size() + 1, std::string(name) + "=") == 0;
        });
        if (!replaced)
            envp.push_back(*e);
    }
    for (const std::string& setting : environment)
        envp.push_back(const_cast<char*>(setting.c_str()));
    envp.push_back(nullptr);
    const std::string logText = log.string();
    const pid_t child = fork();
    // The parent leaves here, also with -1 when the fork failed, a value that end() ignores.
    if (child != 0)
        return child;
    // Appending keeps the output of earlier starts in the same log.
    const int logFile = open(logText.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(out >= 0 ? out : logFile, 1);
    dup2(logFile, 2);
    execvpe(argv[0], argv.data(), envp.data());
    // Reached only when the program could not be run. _exit skips the exit handlers and buffered
    // output copied from the parent.
    _exit(127);
}

void end(pid_t* child, int signal)
{
    // kill() with 0 or -1 would signal a whole group of processes instead of one child.
    if (*child <= 0)
        return;
    ::kill(*child, signal);
    // Waiting reaps the child, so it is really gone when this returns.
    waitpid(*child, nullptr, 0);
    *child = -1;
}

} // namespace

PulseServer::PulseServer(std::filesystem::path folder)
    : folder_(std::move(folder)), address_("unix:" + (folder_ / "native").string())
{
    std::filesystem::create_directories(folder_ / "runtime");
    std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);
}

PulseServer::~PulseServer() { kill(); }

bool PulseServer::start()
{
    const std::string folder = folder_.string();
    // With -n only the two modules named here are loaded. Staying in the foreground keeps the
    // stored pid the server's own, so kill() reaches it, and the idle time of -1 stops it from
    // quitting without clients.
    server_ = startProgram(
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "--log-target=stderr", "-L", "module-null-sink sink_name=out", "-L",
         "module-native-protocol-unix auth-anonymous=1 socket=" + folder + "/native"},
        {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder + "/runtime", "XDG_CONFIG_HOME=" + folder + "/config"},
        -1, folder_ / "server.log");
    // The socket appears some time after the fork, so the sink is polled every 20 ms for up to 10
    // seconds. A server that failed to start is also noticed only by this running out.
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline;) {
        if (sinkPresent())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

void PulseServer::kill() { end(&server_, SIGKILL); }

int PulseServer::pactl(const std::string& arguments) const
{
    // The braces make the redirection cover a whole pipeline passed in. Its status is that of the
    // last command, which lets sinkPresent() take grep's answer.
    const std::string command = "{ PULSE_SERVER=" + address_ + " pactl " + arguments + "; } >/dev/null 2>&1";
    return std::system(command.c_str());
}

bool PulseServer::sinkPresent() const { return pactl("list short sinks | grep -q '\\bout\\b'") == 0; }

bool PulseServer::removeSink() { return pactl("unload-module module-null-sink") == 0 && !sinkPresent(); }

bool PulseServer::addSink()
{
    return pactl("load-module module-null-sink sink_name=out") == 0 && sinkPresent();
}

MonitorRecording::MonitorRecording(const PulseServer& server)
{
    int ends[2];
    // Without a pipe both members stay -1: queries then read nothing and the destructor has
    // nothing to end or close.
    if (pipe(ends) != 0)
        return;
    recorder_ = startProgram({"parec", "--device=out.monitor", "--format=float32le", "--channels=2",
                              "--rate=44100", "--latency-msec=20", "--raw"},
                             {"PULSE_SERVER=" + server.address()}, ends[1], "/dev/null");
    // parec has its own copy of the write end. Keeping ours open would stop the pipe from
    // reporting its end once parec is gone.
    close(ends[1]);
    pipe_ = ends[0];
    // An empty pipe now makes read return -1 at once, which ends the loop in read() instead of
    // blocking the test.
    fcntl(pipe_, F_SETFL, O_NONBLOCK);
}

MonitorRecording::~MonitorRecording()
{
    end(&recorder_, SIGTERM);
    if (pipe_ >= 0)
        close(pipe_);
}

bool MonitorRecording::heard(float floor)
{
    read(floor);
    return heard_;
}

bool MonitorRecording::receiving()
{
    read(1e-3f);
    return receiving_;
}

void MonitorRecording::read(float floor)
{
    char buffer[16384];
    ssize_t got = 0;
    // Once a loud sample is found nothing more is read, and the answer stays true.
    while (!heard_ && pipe_ >= 0 && (got = ::read(pipe_, buffer, sizeof buffer)) > 0) {
        receiving_ = true;
        pending_.insert(pending_.end(), buffer, buffer + got);
        // A read may end inside a float: 10 bytes give two whole samples, and the other 2 wait in
        // pending_ for the next read.
        const size_t whole = pending_.size() / sizeof(float);
        for (size_t i = 0; i < whole && !heard_; ++i) {
            float sample;
            std::memcpy(&sample, pending_.data() + i * sizeof(float), sizeof sample);
            heard_ = std::fabs(sample) > floor;
        }
        pending_.erase(pending_.begin(), pending_.begin() + whole * sizeof(float));
    }
}
