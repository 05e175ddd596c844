#!/usr/bin/env python3
"""The player next to the floor under it, in one run on one X server.

Runs the floor program (bench-floor) in its three modes, then the real player
on a demo album, and prints one table: frames per second, median and 99th
percentile frame period, CPU per frame and share of one core, and each CPU
figure's ratio to the one-quad floor. For the player it also prints the CPU
while its window is fully covered, next to the floor's fourth mode (the
player's two loops alone, playing the same track, under the same covering
window), its memory after 20 s, the time from process start to its first
frame next to the floor's, the time from a click on the control panel's
Next button to the new track's first audible sample, the sound layer's CPU
per second of audio next to mpg123 decoding the same file, and the silence
at a track change in an album cut from one tone, next to mpg123 decoding
the same files one after another.

    side_by_side.py --build <build folder> [--this-display] [--runs N] [--keep]
                    [--player <another build's player/lumnika>] [--scale 1|2]

With --scale 2 the player runs with "--scale 2" (a 1024 x 1024 window) and
the floor's window is 1024 x 1024 too, its picture still 512 x 512.

Frame times come from present logs (bench-floor's argument, the graphics
layer's LUMNIKA_GFX_PRESENT_LOG); CPU comes from the kernel's per-thread run
times, read at the edges of each measured stretch. The machines are shared
and noisy, so every CPU figure is also given as a ratio to the one-quad floor
of the same run; with --runs N the last table holds each figure's median.
scripts/bench builds what this needs and calls it.
"""

import argparse
import array
import bisect
import math
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SCREEN = "1280x1024x24"
FLOOR_SECONDS = 7.0
FLOOR_WARM_UP = 1.0
# Stretches of the player's run, in seconds after its first frame. The logo
# starts at 2.5 s of the player's clock, the full show at 9.9 s; before the
# logo the cover is drawn, and the control panel while it fades out.
BEFORE_LOGO = (0.3, 2.3)
FULL_SHOW = (11.0, 19.0)
MEMORY_AT = 20.0
COVERED_SETTLE = 1.0
COVERED_SECONDS = 5.0
UNCOVERED_SETTLE = 1.5
TRACK_SECONDS = 40
# The Next clicks, in a run of their own: the first once the panel has faded
# out (3 s) and come back under the pointer, the others some seconds apart.
NEXT_CLICK_FIRST = 5.0
NEXT_CLICK_APART = 2.5
NEXT_CLICKS = 5
NEXT_BUTTON = (294, 46)  # window pixels: in the Next button, which lies in the panel's hot zone
HOT_ZONE_SETTLE = 1.0
AUDIBLE = 1e-3  # a sample louder than -60 dB of full scale is heard
OPENING_FRAMES = 256  # how much of a track's opening must match the recording
RATE = 44100

NS = 1_000_000_000

# The player's pixel scale (--scale): None runs it as it starts by itself.
SCALE = None


def window_size():
    return 512 * (SCALE or 1)


def player_command(player_binary):
    return [str(player_binary)] + (["--scale", str(SCALE)] if SCALE else [])


# ---------------------------------------------------------------- processes


def start_xvfb():
    """A private X server on a free display: (process, DISPLAY value)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        sys.exit("side_by_side: Xvfb did not start")
    return server, ":" + number


def stop(process, grace=3.0):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def sleep_until(moment_ns):
    delay = (moment_ns - time.monotonic_ns()) / NS
    if delay > 0:
        time.sleep(delay)


# ---------------------------------------------------------------- figures


def thread_times(pid):
    """(now, {thread id: (name, CPU nanoseconds)}) of a running process; the
    thread that runs main() is called "main"."""
    now = time.monotonic_ns()
    threads = {}
    task = Path(f"/proc/{pid}/task")
    for tid in os.listdir(task):
        try:
            name = "main" if tid == str(pid) else (task / tid / "comm").read_text().strip()
            threads[tid] = (name, thread_cpu_ns(task / tid))
        except (OSError, ValueError):
            continue  # the thread has just ended
    return now, threads


def thread_cpu_ns(thread):
    try:  # nanoseconds on the processor, where the kernel keeps them
        return int((thread / "schedstat").read_text().split()[0])
    except OSError:  # otherwise user + system clock ticks
        fields = (thread / "stat").read_text().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) * NS // os.sysconf("SC_CLK_TCK")


def cpu_between(before, after):
    """CPU nanoseconds spent between two samples: the total, and a list per
    thread name (numbered pools such as llvmpipe-0, llvmpipe-1 as one)."""
    total, by_name = 0, {}
    for tid, (name, ns) in after[1].items():
        spent = ns - before[1].get(tid, (name, 0))[1]
        total += spent
        key = re.sub(r"[-_]?\d+$", "", name)
        if key == name:
            by_name.setdefault(key, []).append(spent)
        else:
            by_name[key] = [sum(by_name.get(key, [0])) + spent]
    return total, by_name


def read_presents(path):
    try:
        return [int(line) for line in Path(path).read_text().split()]
    except OSError:
        return []


def wait_for_first_present(path, process, bound=20.0):
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline and process.poll() is None:
        presents = read_presents(path)
        if presents:
            return presents[0]
        time.sleep(0.005)
    return None


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * (len(ordered) - 1) + 0.5))]


class Stretch:
    """Frames and CPU of one measured stretch of a program's run."""

    def __init__(self, label, presents, before, after):
        self.label = label
        self.seconds = (after[0] - before[0]) / NS
        self.cpu_ns, self.cpu_by_name = cpu_between(before, after)
        frames = [t for t in presents if before[0] <= t <= after[0]]
        self.frames = len(frames)
        periods = [(b - a) / 1e6 for a, b in zip(frames, frames[1:])]
        self.fps = (len(frames) - 1) / ((frames[-1] - frames[0]) / NS) if len(frames) > 1 else 0.0
        self.median = statistics.median(periods) if periods else float("nan")
        self.p99 = percentile(periods, 0.99) if periods else float("nan")

    @property
    def share(self):
        return 100.0 * self.cpu_ns / (self.seconds * NS)

    @property
    def cpu_per_frame_ms(self):
        return self.cpu_ns / 1e6 / self.frames if self.frames else float("nan")


# ---------------------------------------------------------------- runs


def run_loops_floor(build, work, env, track):
    """The floor's loops mode playing `track`, under the covering window for
    as long as the player's covered stretch: its CPU share, or None."""
    output = work / "floor-loops.out"
    floor_env = dict(env)
    floor_env.setdefault("SDL_AUDIODRIVER", "dummy")  # as the player is run
    seconds = COVERED_SETTLE + COVERED_SECONDS + 5.0
    with open(output, "w") as out:
        floor = subprocess.Popen([str(build / "bench" / "bench-floor"), "loops", str(seconds), str(track)],
                                 stdout=out, stderr=subprocess.STDOUT, env=floor_env)
    try:
        deadline = time.monotonic() + 10.0
        while "playing:" not in output.read_text() and floor.poll() is None and time.monotonic() < deadline:
            time.sleep(0.01)
        if "playing:" not in output.read_text():
            print(f"side_by_side: bench-floor loops did not play:\n{output.read_text()}")
            return None
        times = thread_times_while_covered(build, floor.pid, env)
        if times is None:
            return None
        before, after = times
    finally:
        stop(floor)
    return Stretch("floor: the two loops and a track", [], before, after)


def run_floor(tools, mode, work, env):
    log = work / f"floor-{mode}.presents"
    log.unlink(missing_ok=True)
    output = work / f"floor-{mode}.out"
    start = time.monotonic_ns()
    with open(output, "w") as out:
        floor = subprocess.Popen([str(tools / "bench-floor"), mode, str(FLOOR_SECONDS), str(log), str(window_size())],
                                 stdout=out, stderr=subprocess.STDOUT, env=env)
    first = wait_for_first_present(log, floor)
    if first is None:
        stop(floor)
        sys.exit(f"side_by_side: bench-floor {mode} drew no frame:\n{output.read_text()}")
    sleep_until(first + int(FLOOR_WARM_UP * NS))
    before = thread_times(floor.pid)
    sleep_until(first + int((FLOOR_SECONDS - 0.3) * NS))
    after = thread_times(floor.pid)
    floor.wait()
    renderer = re.search(r"renderer: (.*)", output.read_text())
    stretch = Stretch(f"floor: {FLOOR_MODES[mode]}", read_presents(log), before, after)
    stretch.first_frame_ms = (first - start) / 1e6
    return stretch, renderer.group(1) if renderer else "unknown"


FLOOR_MODES = {
    "clear": "clear + swap",
    "quad": "one textured quad",
    "present": "quad + the layer's present",
}


class PlayerRun:
    def __init__(self):
        self.first_frame_ms = None
        self.stretches = []
        self.memory_kb = {}
        self.covered = None
        self.frames_while_covered = 0
        self.frames_after_uncovering = 0


def run_player(player_binary, build, work, env):
    log = work / "player.presents"
    log.unlink(missing_ok=True)
    player_env = dict(env, LUMNIKA_GFX_PRESENT_LOG=str(log))
    player_env.setdefault("SDL_AUDIODRIVER", "dummy")
    result = PlayerRun()
    start = time.monotonic_ns()
    with open(work / "player.out", "w") as out:
        player = subprocess.Popen(player_command(player_binary), cwd=work, env=player_env,
                                  stdout=out, stderr=subprocess.STDOUT)
    try:
        first = wait_for_first_present(log, player)
        if first is None:
            sys.exit("side_by_side: the player drew no frame:\n" + (work / "player.out").read_text())
        result.first_frame_ms = (first - start) / 1e6
        at = lambda seconds: first + int(seconds * NS)  # noqa: E731

        for label, (begin, end) in (("player: before the logo", BEFORE_LOGO), ("player: the show at 12 s", FULL_SHOW)):
            sleep_until(at(begin))
            before = thread_times(player.pid)
            sleep_until(at(end))
            after = thread_times(player.pid)
            result.stretches.append((label, before, after))

        sleep_until(at(MEMORY_AT))
        result.memory_kb = memory_of(player.pid)
        measure_covered(build, player, env, log, result)
    finally:
        stop(player)
    presents = read_presents(log)
    result.stretches = [Stretch(label, presents, before, after) for label, before, after in result.stretches]
    return result


def memory_of(pid):
    fields = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == "kB":
            fields[parts[0].rstrip(":")] = int(parts[1])
    return fields


def thread_times_while_covered(build, pid, env):
    """The process's thread times before and after COVERED_SECONDS under a window
    that covers the screen, or None when that window could not be shown."""
    cover = subprocess.Popen([str(build / "bench" / "bench-cover-window")], env=env,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        if cover.stdout.readline().strip() != "mapped":
            return None
        time.sleep(COVERED_SETTLE)
        before = thread_times(pid)
        time.sleep(COVERED_SECONDS)
        return before, thread_times(pid)
    finally:
        cover.stdin.close()
        cover.wait()


def measure_covered(build, player, env, log, result):
    """CPU while another window covers the player's, and whether frames come back after."""
    times = thread_times_while_covered(build, player.pid, env)
    if times is None:
        return
    before, after = times
    uncovered = time.monotonic_ns()
    time.sleep(UNCOVERED_SETTLE)
    presents = read_presents(log)
    result.covered = Stretch("player: window covered", presents, before, after)
    result.frames_while_covered = result.covered.frames
    result.frames_after_uncovering = sum(1 for t in presents if t > uncovered)


# ---------------------------------------------------------------- Next click
#
# How the Next figure is obtained: the player plays the demo album through
# SDL's disk driver, which mixes a device buffer, writes it to a file and then
# sleeps for as long as the buffer lasts, so the file runs one buffer ahead of
# what a listener would hear. The figure takes a listener at an ideal device,
# who hears each buffer from the moment it is written; the file's growth,
# watched from a thread, gives that moment for every buffer. The click's
# moment is when `xdotool mousedown` returns (it waits for the X server to
# take the press just before it ends). The new track's first audible sample
# (louder than -60 dB of full scale) is found in the recording by matching
# the track's opening as mpg123 decodes it: the sound layer decodes with the
# same library, at full volume the samples are the same. It is heard at its
# buffer's moment plus its place in that buffer; the figure is that moment
# minus the click's, so the buffer written ahead and a driver slower than
# real time both count, within about a millisecond of polling. A real device
# adds its own output latency on top. The files record the encoder's delay,
# which the sound layer and mpg123 both cut off; any near silence the track
# itself opens with is part of the figure and printed beside it.


class RecordingWatch:
    """Watches the disk driver's file grow, from a thread while in a with
    block: (monotonic ns, size) at each change. Afterwards it maps frames of
    the recording to the moments a listener hears them and back."""

    def __init__(self, path):
        self.path = path
        self.growth = []
        self.buffer_frames = 0
        self._done = threading.Event()
        self._thread = threading.Thread(target=self._watch, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *_):
        self._done.set()
        self._thread.join()
        # The driver's buffer: the most common step of the growth, in frames
        # of two 32-bit floats.
        sizes = [size for _, size in self.growth]
        steps = [b - a for a, b in zip([0] + sizes, sizes)]
        self.buffer_frames = max(set(steps), key=steps.count) // 8 if steps else 0

    def _watch(self):
        last = 0
        while not self._done.wait(0.0005):
            try:
                size = os.stat(self.path).st_size
            except OSError:
                continue
            if size != last:
                self.growth.append((time.monotonic_ns(), size))
                last = size

    def moment_heard(self, frame):
        """When a frame sounds: its buffer's writing plus its place in that
        buffer; None when the buffer was not seen written."""
        buffer_end = (frame // self.buffer_frames + 1) * self.buffer_frames * 8
        at = bisect.bisect_left([size for _, size in self.growth], buffer_end)
        if at == len(self.growth):
            return None
        return self.growth[at][0] + (frame % self.buffer_frames) * NS // RATE

    def frame_heard(self, moment):
        """The frame sounding at a moment: in the last whole buffer written by
        then, as far as the time since its writing reaches."""
        at = bisect.bisect_right([t for t, _ in self.growth], moment) - 1
        whole = self.growth[at][1] // 8 // self.buffer_frames if at >= 0 else 0
        if whole == 0:
            return 0
        start = (whole - 1) * self.buffer_frames
        since = moment - self.moment_heard(start)
        return start + min(self.buffer_frames, since * RATE // NS)


def floats(data):
    samples = array.array("f")
    samples.frombytes(data[: len(data) // 4 * 4])
    return samples


def track_opening(track):
    """The first second of a track as mpg123 decodes it, and its first audible frame."""
    decoded = subprocess.run(["mpg123", "-q", "-e", "f32", "-s", "--frames", "40", str(track)],
                             capture_output=True).stdout
    opening = floats(decoded)
    first = next((i // 2 for i, v in enumerate(opening) if abs(v) > AUDIBLE), None)
    return opening, first


def find_opening(recording, opening, first, start, end):
    """The frame of the recording, at or after `start`, where the opening's
    first audible frame lies; None when the opening is not there intact."""
    left, right = opening[2 * first], opening[2 * first + 1]
    want = opening[2 * first: 2 * (first + OPENING_FRAMES)]
    for frame in range(start, min(end, len(recording) // 2 - OPENING_FRAMES)):
        if abs(recording[2 * frame] - left) > 1e-5 or abs(recording[2 * frame + 1] - right) > 1e-5:
            continue
        got = recording[2 * frame: 2 * (frame + OPENING_FRAMES)]
        if all(abs(a - b) <= 1e-5 for a, b in zip(got, want)):
            return frame
    return None


class NextClicks:
    def __init__(self):
        self.latencies_ms = []
        self.lead_ins_ms = []
        self.missed = 0
        self.note = ""


def xdotool(env, *arguments):
    return subprocess.run(["xdotool", *arguments], env=env, capture_output=True, text=True, timeout=20).stdout


def measure_next_clicks(player_binary, work, env, tracks):
    """Clicks Next on the panel NEXT_CLICKS times and times each click to the
    new track's first audible sample in the disk driver's recording."""
    result = NextClicks()
    recording = work / "next-click.raw"
    recording.unlink(missing_ok=True)
    log = work / "next-click.presents"
    log.unlink(missing_ok=True)
    player_env = dict(env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(recording),
                      LUMNIKA_GFX_PRESENT_LOG=str(log),
                      # A fresh configuration (full volume) and no desktop bus.
                      XDG_CONFIG_HOME=str(work / "next-click-config"),
                      DBUS_SESSION_BUS_ADDRESS="unix:path=" + str(work / "no-session-bus"))
    clicks = []
    with RecordingWatch(recording) as watch:
        with open(work / "next-click.out", "w") as out:
            player = subprocess.Popen(player_command(player_binary), cwd=work, env=player_env,
                                      stdout=out, stderr=subprocess.STDOUT)
        try:
            first = wait_for_first_present(log, player)
            window = xdotool(env, "search", "--name", "^Kestrava$").split()
            if first is None or not window:
                result.note = "the player's window did not appear"
                return result
            sleep_until(first + int((NEXT_CLICK_FIRST - HOT_ZONE_SETTLE) * NS))
            xdotool(env, "mousemove", "--window", window[0], *(str(v * (SCALE or 1)) for v in NEXT_BUTTON))
            for click in range(NEXT_CLICKS):
                sleep_until(first + int((NEXT_CLICK_FIRST + click * NEXT_CLICK_APART) * NS))
                xdotool(env, "mousedown", "1")
                clicks.append(time.monotonic_ns())
                xdotool(env, "mouseup", "1")
            time.sleep(NEXT_CLICK_APART)
        finally:
            stop(player)
    samples = floats(recording.read_bytes() if recording.exists() else b"")
    if not samples or not watch.buffer_frames:
        result.note = "the disk driver wrote nothing"
        return result
    for click, moment in enumerate(clicks):
        opening, first_audible = track_opening(tracks[(click + 1) % len(tracks)])
        heard = watch.frame_heard(moment)
        until = watch.frame_heard(clicks[click + 1]) if click + 1 < len(clicks) else len(samples) // 2
        found = find_opening(samples, opening, first_audible, heard, until) if first_audible is not None else None
        sounds = watch.moment_heard(found) if found is not None else None
        if sounds is None:
            result.missed += 1
            continue
        result.latencies_ms.append((sounds - moment) / 1e6)
        result.lead_ins_ms.append(first_audible * 1000 / RATE)
    return result


def audio_figures(build, track):
    """The sound layer's and mpg123's CPU per second of audio, from sound_bench."""
    output = subprocess.run([str(build / "bench" / "sound_bench"), str(track)], capture_output=True,
                            text=True).stdout
    layer = re.search(r"with spectra.*?:\s*([\d.]+) ms CPU per s", output) or \
        re.search(r"two spectra every 10 ms:\s*([\d.]+) ms CPU per s", output)
    reference = re.search(r"mpg123 -q -t, decode only:\s*([\d.]+) ms CPU per s", output)
    return (float(layer.group(1)) if layer else None, float(reference.group(1)) if reference else None)


# ---------------------------------------------------------------- track changes
#
# The silence at a track change: the demo-album tool cuts one 441 Hz sine
# into the album's thirteen one-second tracks (each file records the
# encoder's delay and padding). The player plays them through SDL's disk
# driver for a lap and the wrap from 13 to 1, and mpg123 decodes the same
# thirteen files one after another. In each recording, between its first and
# last audible sample, a run of two or more samples in a row below -60 dB of
# full scale is silence the tone does not have (it crosses zero within one
# sample), and a cycle whose phase lies half a sample or more off the
# previous cycle's is a cut or a skip.

TONE_HZ = 441
TONE_PERIOD = RATE // TONE_HZ
TONE_TRACK_SECONDS = 1
TONE_CHANGES = 14


class ToneBreaks:
    def __init__(self, silences=(), jumps=0, largest_shift=0.0, note=""):
        self.silences = list(silences)  # the length of each silent run, in samples
        self.jumps = jumps
        self.largest_shift = largest_shift
        self.note = note


def tone_breaks(samples):
    """Silent runs and phase jumps of a recording of the tone (interleaved stereo)."""
    left = samples[0::2]
    audible = [i for i, v in enumerate(left) if abs(v) > AUDIBLE]
    if not audible:
        return ToneBreaks(note="nothing audible")
    first, last = audible[0], audible[-1]
    silences, run = [], 0
    for v in left[first: last + 1]:
        if abs(v) <= AUDIBLE:
            run += 1
            continue
        if run >= 2:
            silences.append(run)
        run = 0
    sines = [math.sin(2 * math.pi * k / TONE_PERIOD) for k in range(TONE_PERIOD)]
    cosines = [math.cos(2 * math.pi * k / TONE_PERIOD) for k in range(TONE_PERIOD)]
    shifts, jumps = [], 0
    for start in range(first, last - 3 * TONE_PERIOD + 1, TONE_PERIOD):
        cycle = left[start: start + TONE_PERIOD]
        offset = start % TONE_PERIOD
        sine = sum(v * sines[(offset + k) % TONE_PERIOD] for k, v in enumerate(cycle))
        cosine = sum(v * cosines[(offset + k) % TONE_PERIOD] for k, v in enumerate(cycle))
        shift = math.atan2(cosine, sine) * TONE_PERIOD / (2 * math.pi)
        if shifts:  # the step from the previous cycle, within half a cycle
            step = (shift - shifts[-1] + TONE_PERIOD / 2) % TONE_PERIOD - TONE_PERIOD / 2
            jumps += abs(step) >= 0.5
            shift = shifts[-1] + step
        shifts.append(shift)
    largest = max((abs(shift - shifts[0]) for shift in shifts), default=0.0)
    return ToneBreaks(silences=silences, jumps=jumps, largest_shift=largest)


def measure_track_changes(player_binary, build, work, env):
    """The player's and mpg123's breaks in the tone album: (player, mpg123)."""
    album = work / "tone-album"
    album.mkdir(exist_ok=True)
    subprocess.run([str(build / "tools" / "demo-album"), "--out", str(album), "--seconds",
                    str(TONE_TRACK_SECONDS), "--tone", str(TONE_HZ)], check=True, stdout=subprocess.DEVNULL)
    tracks = sorted(album.glob("*.mp3"))
    reference = subprocess.run(["mpg123", "-q", "-e", "f32", "-s", *map(str, tracks)], capture_output=True).stdout
    mpg123 = tone_breaks(floats(reference)) if reference else ToneBreaks(note="mpg123 gave nothing")

    link = album / "lumnika.pak"
    if not link.exists():
        os.symlink(player_binary.parent / "lumnika.pak", link)
    recording = album / "tone.raw"
    recording.unlink(missing_ok=True)
    log = album / "coredump"
    log.unlink(missing_ok=True)
    player_env = dict(env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(recording),
                      XDG_CONFIG_HOME=str(work / "tone-config"),
                      DBUS_SESSION_BUS_ADDRESS="unix:path=" + str(work / "no-session-bus"))
    with open(work / "tone.out", "w") as out:
        player = subprocess.Popen([str(player_binary), "-d"], cwd=album, env=player_env, stdout=out,
                                  stderr=subprocess.STDOUT)
    try:
        deadline = time.monotonic() + TONE_CHANGES * TONE_TRACK_SECONDS * 3 + 20
        ends = 0
        while ends < TONE_CHANGES and time.monotonic() < deadline and player.poll() is None:
            time.sleep(0.2)
            ends = log.read_text(errors="replace").count("Stream End Callback") if log.exists() else 0
        time.sleep(0.3)
    finally:
        stop(player)
    if ends < TONE_CHANGES:
        return ToneBreaks(note=f"only {ends} track ends were heard"), mpg123
    return tone_breaks(floats(recording.read_bytes())), mpg123


# ---------------------------------------------------------------- report


def machine():
    model = "unknown processor"
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    return f"{model}, {os.cpu_count()} logical cores"


def by_thread(stretch, divisor, unit):
    """CPU of a stretch by thread name, largest first, divided by frames or seconds."""
    ordered = sorted(stretch.cpu_by_name.items(), key=lambda item: -sum(item[1]))
    return ", ".join(name + " " + " + ".join(f"{ns / 1e6 / max(divisor, 1e-9):.2f}" for ns in sorted(spent, reverse=True))
                     + " " + unit for name, spent in ordered if sum(spent) > 0)


TARGETS = {"floor: quad + the layer's present": "<= 1.15 x",
           "player: before the logo": "<= 1.00 x",
           "player: the show at 12 s": "<= 1.80 x, p99 within 2 ms of the floor's"}
COVERED_TARGET = 1.2  # x the floor's loops mode
FIRST_FRAME_ALLOWANCE_MS = 250 + 40  # over the floor's first frame: the probe's sleep and 40 ms


def figures_of(floors, loops, player, next_clicks, audio, changes):
    """The figures of one run: a row per stretch and the player's single figures."""
    quad = next(s for s in floors if s.label == "floor: " + FLOOR_MODES["quad"])
    rows = {}
    for stretch in floors + player.stretches:
        rows[stretch.label] = {"fps": stretch.fps, "p50": stretch.median, "p99": stretch.p99,
                               "cpu": stretch.cpu_per_frame_ms, "share": stretch.share,
                               "ratio": stretch.cpu_per_frame_ms / quad.cpu_per_frame_ms}
    covered = player.covered
    single = {
        "covered share": covered.share if covered else None,
        "loops share": loops.share if loops else None,
        "covered ratio": covered.share / loops.share if covered and loops and loops.cpu_ns else None,
        "frames while covered": player.frames_while_covered if covered else None,
        "frames after uncovering": player.frames_after_uncovering if covered else None,
        "anonymous MB": player.memory_kb.get("Anonymous", 0) / 1024,
        "resident MB": player.memory_kb.get("Rss", 0) / 1024,
        "first frame ms": player.first_frame_ms,
        "floor first frame ms": quad.first_frame_ms,
        "next click median ms": statistics.median(next_clicks.latencies_ms) if next_clicks.latencies_ms else None,
        "next click max ms": max(next_clicks.latencies_ms) if next_clicks.latencies_ms else None,
        "next click lead-in ms": statistics.median(next_clicks.lead_ins_ms) if next_clicks.lead_ins_ms else None,
        "next clicks timed": len(next_clicks.latencies_ms),
        "audio ms": audio[0],
        "mpg123 ms": audio[1],
        "change silence max": max(changes[0].silences, default=0) if not changes[0].note else None,
        "change silences": len(changes[0].silences) if not changes[0].note else None,
        "change jumps": changes[0].jumps if not changes[0].note else None,
        "mpg123 change silence max": max(changes[1].silences, default=0) if not changes[1].note else None,
        "mpg123 change jumps": changes[1].jumps if not changes[1].note else None,
    }
    return rows, single


def median_of(runs):
    """Each figure's median over several runs' figures_of()."""
    rows = {label: {key: statistics.median(run[0][label][key] for run in runs) for key in fields}
            for label, fields in runs[0][0].items()}
    single = {}
    for key in runs[0][1]:
        values = [run[1][key] for run in runs if run[1][key] is not None]
        single[key] = statistics.median(values) if values else None
    return rows, single


def print_figures(rows, single):
    header = f"{'program':<34} {'frames/s':>8} {'period p50':>10} {'p99':>8} " \
             f"{'CPU/frame':>10} {'% of a core':>11} {'x quad':>7}  target"
    print(header)
    print("-" * len(header))
    for label, row in rows.items():
        print(f"{label:<34} {row['fps']:>8.1f} {row['p50']:>7.2f} ms {row['p99']:>5.2f} ms "
              f"{row['cpu']:>7.2f} ms {row['share']:>9.1f} % {row['ratio']:>7.2f}  {TARGETS.get(label, '')}")
    print(f"player: stretches measured {BEFORE_LOGO[0]}-{BEFORE_LOGO[1]} s (the cover and the fading panel) and "
          f"{FULL_SHOW[0]:.0f}-{FULL_SHOW[1]:.0f} s after its first frame; each shows whatever the player draws then")
    print()
    if single["covered share"] is not None:
        print(f"player, window fully covered:  {single['covered share']:.2f} % of one core over {COVERED_SECONDS:.0f} s; "
              f"frames presented meanwhile: {single['frames while covered']:.0f}, "
              f"in the {UNCOVERED_SETTLE} s after uncovering: {single['frames after uncovering']:.0f}")
        if single["covered ratio"] is not None:
            print(f"  the floor's two loops playing the same track, covered too: {single['loops share']:.2f} % "
                  f"of one core; the player {single['covered ratio']:.2f} x (target <= {COVERED_TARGET} x)")
        else:
            print("  the floor's two loops: not measured")
    else:
        print("player, window fully covered:  not measured (the covering window did not appear)")
    print(f"player memory at {MEMORY_AT:.0f} s:        private (anonymous) {single['anonymous MB']:.1f} MB "
          f"(target < 30 MB), resident in total {single['resident MB']:.1f} MB")
    over = single["first frame ms"] - single["floor first frame ms"]
    print(f"player first frame:            {single['first frame ms']:.0f} ms after process start, the one-quad "
          f"floor's {single['floor first frame ms']:.0f} ms: {over:.0f} ms later "
          f"(target <= {FIRST_FRAME_ALLOWANCE_MS} ms later: the probe's 250 ms + 40 ms)")
    if single["audio ms"] is not None and single["mpg123 ms"]:
        print(f"audio path:                    {single['audio ms']:.2f} ms CPU per s of audio "
              f"({single['audio ms'] / 10:.2f} % of one core), mpg123 -q {single['mpg123 ms']:.2f} ms: "
              f"{single['audio ms'] / single['mpg123 ms']:.2f} x")
    else:
        print("audio path:                    sound_bench gave no figures")
    if single["change silence max"] is not None and single["mpg123 change silence max"] is not None:
        print(f"silence at a track change:     player {single['change silence max']:.0f} samples at most "
              f"({single['change silences']:.0f} silent runs, {single['change jumps']:.0f} phase jumps over "
              f"{TONE_CHANGES} changes of a tone album); mpg123 on the same files: "
              f"{single['mpg123 change silence max']:.0f} samples, {single['mpg123 change jumps']:.0f} jumps "
              f"(target 0)")
    else:
        print("silence at a track change:     not measured (see the detail below)")
    if single["next click median ms"] is not None:
        print(f"player Next click to first audible sample: {single['next click median ms']:.0f} ms median, "
              f"{single['next click max ms']:.0f} ms max over {single['next clicks timed']:.0f} clicks "
              f"({single['next click lead-in ms']:.0f} ms of it the track's own opening of near silence)")
    else:
        print("player Next click to first audible sample: not measured (see the detail below)")


def print_threads(player, next_clicks, changes):
    """Where the player's CPU went, thread by thread, and each Next click: the detail behind the table."""
    for stretch in player.stretches:
        print(f"{stretch.label}: CPU per frame by thread: {by_thread(stretch, stretch.frames, 'ms')}")
    if player.covered is not None:
        print(f"player: window covered: CPU per second by thread: "
              f"{by_thread(player.covered, player.covered.seconds, 'ms')}")
    clicks = ", ".join(f"{ms:.1f} ({lead_in:.1f})"
                       for ms, lead_in in zip(next_clicks.latencies_ms, next_clicks.lead_ins_ms)) or "none"
    missed = f"; {next_clicks.missed} not found intact in the recording" if next_clicks.missed else ""
    note = f" ({next_clicks.note})" if next_clicks.note else ""
    print(f"player: Next clicks, click to first audible sample (the track's opening of near silence): {clicks} ms{missed}{note}")
    for who, breaks in zip(("player", "mpg123"), changes):
        runs = ", ".join(map(str, breaks.silences)) or "none"
        print(f"{who}: tone album, silent runs (samples): {runs}; phase jumps: {breaks.jumps}, largest shift "
              f"{breaks.largest_shift:.2f} samples{' (' + breaks.note + ')' if breaks.note else ''}")


# ---------------------------------------------------------------- main


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, type=Path, help="the build folder")
    parser.add_argument("--this-display", action="store_true",
                        help="run on $DISPLAY (a GPU's desktop) instead of a private Xvfb")
    parser.add_argument("--runs", type=int, default=1, help="how many times to measure everything")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    parser.add_argument("--player", type=Path,
                        help="another build's player to measure (its lumnika.pak beside it), to compare two builds")
    parser.add_argument("--scale", type=int, choices=(1, 2),
                        help="run the player at this pixel scale, and the floor at its window size")
    arguments = parser.parse_args()
    global SCALE
    SCALE = arguments.scale
    build = arguments.build.resolve()
    player_binary = (arguments.player or build / "player" / "lumnika").resolve()

    work = Path(tempfile.mkdtemp(prefix="lumnika-bench-"))
    server = None
    try:
        env = dict(os.environ)
        if arguments.this_display:
            display = env.get("DISPLAY", "")
        else:
            server, display = start_xvfb()
            env["DISPLAY"] = display
            env.pop("WAYLAND_DISPLAY", None)
        subprocess.run([str(build / "tools" / "demo-album"), "--out", str(work), "--seconds", str(TRACK_SECONDS)],
                       check=True, stdout=subprocess.DEVNULL)
        os.symlink(player_binary.parent / "lumnika.pak", work / "lumnika.pak")
        tracks = sorted(work.glob("*.mp3"))

        runs = []
        for run in range(arguments.runs):
            floors, renderer = [], ""
            for mode in FLOOR_MODES:
                stretch, renderer = run_floor(build / "bench", mode, work, env)
                floors.append(stretch)
            loops = run_loops_floor(build, work, env, tracks[0])
            player = run_player(player_binary, build, work, env)
            next_clicks = measure_next_clicks(player_binary, work, env, tracks)
            changes = measure_track_changes(player_binary, build, work, env)
            runs.append(figures_of(floors, loops, player, next_clicks, audio_figures(build, tracks[0]), changes))
            if run == 0:
                print(f"machine:  {machine()}")
                print(f"renderer: {renderer}  (display {display})")
                print(f"player:   {player_binary}")
                print(f"window:   {window_size()} x {window_size()} (player and floor)")
            print(f"\n=== run {run + 1} of {arguments.runs}")
            print_figures(*runs[-1])
            print_threads(player, next_clicks, changes)
            sys.stdout.flush()
        if len(runs) > 1:
            print(f"\n=== median of {len(runs)} runs (each ratio taken within its run)")
            print_figures(*median_of(runs))
    finally:
        if server is not None:
            stop(server)
        if arguments.keep:
            print(f"kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
