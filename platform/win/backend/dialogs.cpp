// The desktop's dialogs on GTK 3. GTK opens its own display connection at the
// first dialog; a player that never asks anything never touches GTK.

#include "platform/win/dialogs.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string>

#include <SDL.h>
#include <SDL_syswm.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include "platform/win/window_handle.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

namespace {

// The classic answer code of Retry, used as the GTK response id.
constexpr int ResponseRetry = 4;

bool gtkReady()
{
    static const bool ready = [] {
        // The rest of the program reads and writes numbers in the C locale;
        // GTK would switch the whole process to the user's.
        gtk_disable_setlocale();
        const bool started = gtk_init_check(nullptr, nullptr) != FALSE;
        // GTK's handler would end the program at an error it did not expect.
        handleXErrorsHere();
        return started;
    }();
    return ready;
}

std::string toUtf8(const std::u16string& text)
{
    gchar* converted = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()),
                                       static_cast<glong>(text.size()), nullptr, nullptr, nullptr);
    std::string result = converted ? converted : "";
    g_free(converted);
    return result;
}

// Keeps the dialog above the player's window when both live on one X display.
void keepAboveOwner(GtkWidget* dialog, HWND owner)
{
    if (!owner || !owner->sdl)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(owner->sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    GdkDisplay* display = gtk_widget_get_display(dialog);
    if (!GDK_IS_X11_DISPLAY(display))
        return;
    GdkWindow* ownerWindow = gdk_x11_window_foreign_new_for_display(display, info.info.x11.window);
    if (!ownerWindow)
        return;
    gtk_widget_realize(dialog);
    gdk_window_set_transient_for(gtk_widget_get_window(dialog), ownerWindow);
    g_object_unref(ownerWindow);
}

// The signals that ask the program to end. Outside a dialog the message loop
// sees them as the quit message: SDL's handler notes them and the loop's next
// pump delivers them. A modal dialog runs GTK's loop instead, which pumps
// nothing of SDL's, so while it is up a handler of its own answers them.
const int kTerminationSignals[] = {SIGTERM, SIGINT};

// While it lives, a termination request answers the dialog as Cancel does.
// The signal handler only writes a byte to a pipe; the dialog's loop watches
// the pipe and gives the answer. The handlers found are put back at the end.
class CancelOnTermination {
public:
    explicit CancelOnTermination(GtkWidget* dialog)
    {
        if (!requestPipeReady())
            return;
        drainRequests();
        watch_ = g_unix_fd_add(requestPipe_[0], G_IO_IN, answerCancel, dialog);
        struct sigaction action = {};
        action.sa_handler = noteRequest;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
            sigaction(kTerminationSignals[i], &action, &previous_[i]);
    }

    ~CancelOnTermination()
    {
        if (watch_ == 0)
            return;
        for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
            sigaction(kTerminationSignals[i], &previous_[i], nullptr);
        g_source_remove(watch_);
    }

    CancelOnTermination(const CancelOnTermination&) = delete;
    CancelOnTermination& operator=(const CancelOnTermination&) = delete;

private:
    static bool requestPipeReady()
    {
        static const bool ready = pipe2(requestPipe_, O_CLOEXEC | O_NONBLOCK) == 0;
        return ready;
    }

    static void drainRequests()
    {
        char bytes[16];
        while (read(requestPipe_[0], bytes, sizeof bytes) > 0) {
        }
    }

    static void noteRequest(int)
    {
        const int savedErrno = errno;
        const char byte = 1;
        [[maybe_unused]] ssize_t written = write(requestPipe_[1], &byte, 1);
        errno = savedErrno;
    }

    static gboolean answerCancel(gint, GIOCondition, gpointer dialog)
    {
        drainRequests();
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        return G_SOURCE_CONTINUE;
    }

    static inline int requestPipe_[2] = {-1, -1};
    guint watch_ = 0;
    struct sigaction previous_[std::size(kTerminationSignals)] = {};
};

// A termination request that came before the dialog and still waits for the
// message loop.
bool terminationPending() { return SDL_WasInit(SDL_INIT_EVENTS) != 0 && SDL_QuitRequested(); }

// Runs the dialog modally, destroys it and lets GTK take it off the screen.
// A termination request, before or while it shows, answers Cancel.
int runModal(GtkWidget* dialog, HWND owner)
{
    if (terminationPending()) {
        gtk_widget_destroy(dialog);
        return GTK_RESPONSE_CANCEL;
    }
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    keepAboveOwner(dialog, owner);
    int response = GTK_RESPONSE_CANCEL;
    {
        CancelOnTermination cancelOnTermination(dialog);
        response = gtk_dialog_run(GTK_DIALOG(dialog));
    }
    gtk_widget_destroy(dialog);
    while (gtk_events_pending())
        gtk_main_iteration();
    return response;
}

// A pattern list such as "*.mp3;*.wav" against a file name, ignoring case.
gboolean matchesPatterns(const GtkFileFilterInfo* info, gpointer data)
{
    if (!info->display_name)
        return FALSE;
    std::string patterns = static_cast<const char*>(data);
    std::size_t start = 0;
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        std::string pattern = patterns.substr(start, end - start);
        if (!pattern.empty() && fnmatch(pattern.c_str(), info->display_name, FNM_CASEFOLD) == 0)
            return TRUE;
        start = end + 1;
    }
    return FALSE;
}

void addFilters(GtkFileChooser* chooser, const char* filter)
{
    const char* cursor = filter;
    while (cursor && *cursor) {
        const char* description = cursor;
        cursor += std::strlen(cursor) + 1;
        if (!*cursor)
            break;
        const char* pattern = cursor;
        cursor += std::strlen(cursor) + 1;

        GtkFileFilter* fileFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(fileFilter, description);
        gtk_file_filter_add_custom(fileFilter, GTK_FILE_FILTER_DISPLAY_NAME, matchesPatterns,
                                   g_strdup(pattern), g_free);
        gtk_file_chooser_add_filter(chooser, fileFilter);
    }
}

// The previous choice, when there is one, opens its folder with it selected.
void showStartingPoint(GtkFileChooser* chooser, const OpenFileRequest& request)
{
    if (!request.initialDir.empty())
        gtk_file_chooser_set_current_folder(chooser, request.initialDir.c_str());
    if (request.file.empty())
        return;
    std::string file = request.file;
    if (!g_path_is_absolute(file.c_str()) && !request.initialDir.empty())
        file = request.initialDir + "/" + file;
    gtk_file_chooser_set_filename(chooser, file.c_str());
}

class GtkDialogs final : public Dialogs {
public:
    bool askRetry(HWND owner, const std::u16string& text, const std::u16string& caption) override
    {
        if (!gtkReady())
            return false;
        GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                                GTK_BUTTONS_NONE, "%s", toUtf8(text).c_str());
        gtk_window_set_title(GTK_WINDOW(box), toUtf8(caption).c_str());
        gtk_dialog_add_buttons(GTK_DIALOG(box), "_Retry", ResponseRetry, "_Cancel", GTK_RESPONSE_CANCEL,
                               nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(box), ResponseRetry);
        return runModal(box, owner) == ResponseRetry;
    }

    bool chooseFile(OpenFileRequest& request) override
    {
        if (!gtkReady())
            return false;
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new("Open", nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                        GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        addFilters(chooser, request.filter);
        showStartingPoint(chooser, request);

        // The name is read before the dialog goes away.
        std::string chosen;
        g_signal_connect(dialog, "response", G_CALLBACK(rememberChoice), &chosen);
        if (runModal(dialog, request.owner) != GTK_RESPONSE_ACCEPT || chosen.empty())
            return false;
        request.file = chosen;
        return true;
    }

private:
    static void rememberChoice(GtkDialog* dialog, gint response, gpointer chosen)
    {
        if (response != GTK_RESPONSE_ACCEPT)
            return;
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        if (name)
            *static_cast<std::string*>(chosen) = name;
        g_free(name);
    }
};

} // namespace

Dialogs& Dialogs::desktop()
{
    static GtkDialogs dialogs;
    return dialogs;
}
