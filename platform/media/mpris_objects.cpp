// The MPRIS2 root and player interfaces: methods become window messages for
// the player, properties are read from the state the player last set.
#include "platform/media/mpris_objects.h"

#include "platform/win/messages.h"

#include <cmath>

namespace {

// The interfaces as MPRIS2 defines them. Beyond what the
// player offers, the members every MPRIS2 player must have are there with
// fixed answers (no seeking, no URIs, normal rate).
constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek">
      <arg name="Offset" type="x" direction="in"/>
    </method>
    <method name="SetPosition">
      <arg name="TrackId" type="o" direction="in"/>
      <arg name="Position" type="x" direction="in"/>
    </method>
    <method name="OpenUri">
      <arg name="Uri" type="s" direction="in"/>
    </method>
    <signal name="Seeked">
      <arg name="Position" type="x"/>
    </signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="LoopStatus" type="s" access="readwrite"/>
    <property name="Rate" type="d" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

// The album loops for ever: the only loop status there is.
constexpr const char* kLoopStatus = "Playlist";

// The pointer is the one registerObjects gave GLib with each registration, so it is good for as
// long as the objects are registered.
MediaBus::State& stateOf(gpointer data) { return *static_cast<MediaBus::State*>(data); }

// The message has the WM_APPCOMMAND layout: the window in wParam, and the command joined with the
// device bits in the high word of lParam. Posting does not wait, so the bus handler returns before
// the player has acted.
void postAppCommand(const MediaBus::State& state, short command)
{
    PostMessageW(state.window, WM_APPCOMMAND, reinterpret_cast<WPARAM>(state.window),
                 MAKELPARAM(0, static_cast<WORD>(command) | FAPPCOMMAND_OEM));
}

// A GVariant string must be valid UTF-8, while track titles and the like may hold any bytes;
// invalid ones are replaced instead of the whole value being refused. The variant keeps its own
// copy, so the buffer is freed here.
GVariant* text(const std::string& value)
{
    gchar* valid = g_utf8_make_valid(value.c_str(), static_cast<gssize>(value.size()));
    GVariant* result = g_variant_new_string(valid);
    g_free(valid);
    return result;
}

// With a length of 0 the null pointer is never read; the result is an empty array of strings.
GVariant* noStrings() { return g_variant_new_strv(nullptr, 0); }

// Worked out anew at each read, so no timer has to keep it up to date. With playedBefore
// 3,000,000, playingSince 10,000,000 and the clock at 12,500,000, the position is 5,500,000
// microseconds. While paused or stopped, playedBefore alone is the answer.
std::int64_t positionOf(const MediaBus::State& state)
{
    if (state.playingSince < 0)
        return state.playedBefore;
    return state.playedBefore + (g_get_monotonic_time() - state.playingSince);
}

void callRoot(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
              GDBusMethodInvocation* invocation, gpointer data)
{
    const MediaBus::State& state = stateOf(data);
    if (g_strcmp0(method, "Quit") == 0)
        postAppCommand(state, APPCOMMAND_CLOSE);
    else if (g_strcmp0(method, "Raise") == 0)
        PostMessageW(state.window, kMediaRaiseMessage, 0, 0);
    // Each call is answered, or the caller would wait until its timeout. The empty reply says that
    // the request was passed on, not that the window has come forward or closed.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* rootProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                       GError** error, gpointer data)
{
    const MediaBus::State& state = stateOf(data);
    // A std::string makes the comparisons below compare text; == on the raw pointers would compare
    // addresses.
    const std::string property = name;
    if (property == "CanQuit" || property == "CanRaise")
        return g_variant_new_boolean(TRUE);
    if (property == "HasTrackList")
        return g_variant_new_boolean(FALSE);
    if (property == "Identity")
        return text(state.identity.identity);
    if (property == "DesktopEntry")
        return text(state.identity.desktopEntry);
    if (property == "SupportedUriSchemes" || property == "SupportedMimeTypes")
        return noStrings();
    // GLib expects a null result to come with an error set, which is what the caller on the bus
    // receives.
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    return nullptr;
}

// The six transport commands are looked up in a table and posted to the window. The playback state
// is not touched here: it changes when the player calls setStatus or setTrack, and that is when
// the desktop hears of it.
void callPlayer(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                GDBusMethodInvocation* invocation, gpointer data)
{
    static constexpr struct {
        const char* method;
        short command;
    } kCommands[] = {
        {"Next", APPCOMMAND_MEDIA_NEXTTRACK}, {"Previous", APPCOMMAND_MEDIA_PREVIOUSTRACK},
        {"Pause", APPCOMMAND_MEDIA_PAUSE},    {"PlayPause", APPCOMMAND_MEDIA_PLAY_PAUSE},
        {"Stop", APPCOMMAND_MEDIA_STOP},      {"Play", APPCOMMAND_MEDIA_PLAY},
    };
    for (const auto& entry : kCommands) {
        if (g_strcmp0(method, entry.method) == 0) {
            postAppCommand(stateOf(data), entry.command);
            g_dbus_method_invocation_return_value(invocation, nullptr);
            return;
        }
    }
    // Refused with an error, unlike the seeking calls below, so that the caller learns its URI
    // will not be played.
    if (g_strcmp0(method, "OpenUri") == 0) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_NOT_SUPPORTED,
                                              "This player plays its own album only");
        return;
    }
    // Seek and SetPosition: CanSeek is false, so they do nothing.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Answers from the state as it is at the moment of the read. Position is available only this way,
// since the setters announce just the status, the metadata and the volume.
GVariant* playerProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                         GError** error, gpointer data)
{
    const MediaBus::State& state = stateOf(data);
    const std::string property = name;
    if (property == "PlaybackStatus")
        return playbackStatusValue(state);
    if (property == "LoopStatus")
        return g_variant_new_string(kLoopStatus);
    // Equal minimum and maximum tell the desktop that there is no other rate to offer.
    if (property == "Rate" || property == "MinimumRate" || property == "MaximumRate")
        return g_variant_new_double(1.0);
    if (property == "Metadata")
        return metadataValue(state);
    if (property == "Volume")
        return volumeValue(state);
    if (property == "Position")
        return g_variant_new_int64(positionOf(state));
    if (property == "CanSeek")
        return g_variant_new_boolean(FALSE);
    // These hold whatever the track or status, so they never need a change announcement.
    if (property == "CanGoNext" || property == "CanGoPrevious" || property == "CanPlay" ||
        property == "CanPause" || property == "CanControl")
        return g_variant_new_boolean(TRUE);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    return nullptr;
}

// Volume goes to the player, which answers by setting it (and that is what
// the desktop then sees); LoopStatus and Rate accept only what they are.
gboolean setPlayerProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                           GVariant* value, GError** error, gpointer data)
{
    const MediaBus::State& state = stateOf(data);
    const std::string property = name;
    if (property == "Volume") {
        const double level = g_variant_get_double(value);
        // Tested before the clamp because fmax and fmin ignore a NaN operand: fmax(NaN, 0.0) is
        // 0.0, and the request would turn into silence.
        if (std::isnan(level)) {
            g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "Volume is not a number");
            return FALSE;
        }
        // Out-of-range levels are clamped, not refused: 1.5 becomes 1.0 and -0.2 becomes 0.0. The
        // result also fits the unsigned wParam.
        const double kept = std::fmin(std::fmax(level, 0.0), 1.0);
        // The message carries an integer, so the level travels in millionths: 0.25 is posted as
        // 250000. Rounding keeps a product that falls just short of a whole number from losing
        // one.
        PostMessageW(state.window, kMediaSetVolumeMessage,
                     static_cast<WPARAM>(std::lround(kept * static_cast<double>(kMediaVolumeScale))), 0);
        // Success means only that the request was posted. state.volume keeps its old value until
        // the player calls setVolume, so a read in between still gives the old level.
        return TRUE;
    }
    // GDBus checks a value's type against the introspection XML before calling this handler, so
    // the string and double getters match what they are given. Changing a type there means
    // changing the getter here.
    if (property == "LoopStatus" && g_strcmp0(g_variant_get_string(value, nullptr), kLoopStatus) == 0)
        return TRUE;
    if (property == "Rate" && g_variant_get_double(value) == 1.0)
        return TRUE;
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_NOT_SUPPORTED,
                "The album always plays in a loop at normal speed");
    return FALSE;
}

} // namespace

// The root interface has no setter because the XML declares all its properties read-only.
const GDBusInterfaceVTable kRootHandlers = {callRoot, rootProperty, nullptr, {}};
const GDBusInterfaceVTable kPlayerHandlers = {callPlayer, playerProperty, setPlayerProperty, {}};

// The parse error is dropped and shows only as null, which registerObjects turns into its own
// message. The caller owns the result; release gives it back.
GDBusNodeInfo* mprisInterfaces() { return g_dbus_node_info_new_for_xml(kIntrospection, nullptr); }

GVariant* playbackStatusValue(const MediaBus::State& state)
{
    switch (state.status) {
    case MediaPlaybackStatus::Playing: return g_variant_new_string("Playing");
    case MediaPlaybackStatus::Paused: return g_variant_new_string("Paused");
    case MediaPlaybackStatus::Stopped: break;
    }
    // Stopped leaves the switch and ends here, so every path returns a string.
    return g_variant_new_string("Stopped");
}

// Builds the whole dictionary anew each time, for reads and for announcements alike. Details that
// are not known are left out instead of being sent as empty or zero values.
GVariant* metadataValue(const MediaBus::State& state)
{
    GVariantBuilder entries;
    g_variant_builder_init(&entries, G_VARIANT_TYPE("a{sv}"));
    const MediaTrack& track = state.track;
    // With no current track the dictionary holds just the NoTrack path, which MPRIS2 reserves for
    // this case; title, artist and the rest are not sent.
    if (track.number <= 0) {
        g_variant_builder_add(&entries, "{sv}", "mpris:trackid",
                              g_variant_new_object_path("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
        return g_variant_builder_end(&entries);
    }
    // Name "Demo" and number 3 give "/Demo/track/3". Object path elements allow only ASCII
    // letters, digits and underscores, so a name with a space or a hyphen would make an invalid
    // path here.
    const std::string trackId = "/" + state.identity.name + "/track/" + std::to_string(track.number);
    g_variant_builder_add(&entries, "{sv}", "mpris:trackid", g_variant_new_object_path(trackId.c_str()));
    if (track.lengthMicroseconds > 0)
        g_variant_builder_add(&entries, "{sv}", "mpris:length",
                              g_variant_new_int64(track.lengthMicroseconds));
    if (!track.artFile.empty()) {
        // The conversion needs an absolute path and gives null for a relative one; the cover is
        // then left out and the other entries still go.
        if (gchar* uri = g_filename_to_uri(track.artFile.c_str(), nullptr, nullptr)) {
            g_variant_builder_add(&entries, "{sv}", "mpris:artUrl", g_variant_new_string(uri));
            g_free(uri);
        }
    }
    g_variant_builder_add(&entries, "{sv}", "xesam:title", text(track.title));
    GVariant* artist = text(track.artist);
    // MPRIS2 defines the artist as a list of strings, so the single name is wrapped in an array of
    // one. The array takes over the floating string.
    g_variant_builder_add(&entries, "{sv}", "xesam:artist",
                          g_variant_new_array(G_VARIANT_TYPE_STRING, &artist, 1));
    g_variant_builder_add(&entries, "{sv}", "xesam:album", text(track.album));
    g_variant_builder_add(&entries, "{sv}", "xesam:trackNumber", g_variant_new_int32(track.number));
    // The result is floating: emitChanged's builder takes it over, or GDBus does when it answers a
    // property read.
    return g_variant_builder_end(&entries);
}

// This is the level last given to setVolume, not the one the desktop last asked for.
GVariant* volumeValue(const MediaBus::State& state) { return g_variant_new_double(state.volume); }
