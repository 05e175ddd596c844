// The desktop's warning box and open-file dialog, answered from inside GTK's
// own loop the way a user would: by pressing a button once the dialog shows.

#include <SDL.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <functional>
#include <string>

#include "platform/win/dialogs.h"
#include "support/under_ci.h"
#include "unit/audio_test_support.h"

using namespace audiotest;

namespace {

// Calls `act` on the visible dialog every 20 ms until it says it is done;
// a dialog still open after 20 s is closed, so a fault cannot hang the test.
struct ScriptedUser {
    std::function<bool(GtkWidget*)> act;
    std::chrono::steady_clock::time_point giveUp =
        std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool done = false;
};

GtkWidget* visibleDialog()
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (GTK_IS_DIALOG(window) && gtk_widget_get_mapped(window))
            found = window;
    }
    g_list_free(windows);
    return found;
}

gboolean actLikeAUser(gpointer data)
{
    auto* user = static_cast<ScriptedUser*>(data);
    GtkWidget* dialog = visibleDialog();
    if (!dialog)
        return G_SOURCE_CONTINUE;
    if (std::chrono::steady_clock::now() > user->giveUp) {
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
        return G_SOURCE_REMOVE;
    }
    user->done = user->act(dialog);
    return user->done ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

class DesktopDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!g_getenv("DISPLAY") && runningUnderCi())
            FAIL() << "needs an X display, and CI has one";
        if (!g_getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        // The file chooser stores its settings; keep them away from the desktop's.
        g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
        // A user locale that GTK would otherwise switch the process to.
        g_setenv("LC_ALL", "C.UTF-8", TRUE);
    }
    void script(ScriptedUser& user) { g_timeout_add(20, actLikeAUser, &user); }

    Dialogs& dialogs = Dialogs::desktop();
};

std::string titleOf(GtkWidget* dialog) { return gtk_window_get_title(GTK_WINDOW(dialog)); }

std::string textOf(GtkWidget* box)
{
    gchar* text = nullptr;
    g_object_get(box, "text", &text, nullptr);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

TEST_F(DesktopDialogs, WarningBoxShowsItsTextAndAnswersRetryOrCancel)
{
    struct Case {
        int response;
        bool retry;
    } cases[] = {{4, true}, {GTK_RESPONSE_CANCEL, false}, {GTK_RESPONSE_DELETE_EVENT, false}};
    for (const Case& c : cases) {
        std::string title, text;
        GtkMessageType kind = GTK_MESSAGE_OTHER;
        ScriptedUser user;
        user.act = [&](GtkWidget* box) {
            title = titleOf(box);
            text = textOf(box);
            g_object_get(box, "message-type", &kind, nullptr);
            gtk_dialog_response(GTK_DIALOG(box), c.response);
            return true;
        };
        script(user);
        EXPECT_EQ(dialogs.askRetry(nullptr, u"Nie znaleziono płyty:\nKestrava", u"Trzeci świat"), c.retry);
        EXPECT_TRUE(user.done);
        EXPECT_EQ(title, "Trzeci świat");
        EXPECT_EQ(text, "Nie znaleziono płyty:\nKestrava");
        EXPECT_EQ(kind, GTK_MESSAGE_WARNING);
    }
    EXPECT_EQ(visibleDialog(), nullptr);
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C"); // numbers still read and print as before
}

bool filterAccepts(GtkFileFilter* filter, const char* name)
{
    GtkFileFilterInfo info{};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name;
    return gtk_file_filter_filter(filter, &info);
}

std::string selectedFile(GtkWidget* dialog)
{
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    std::string result = name ? name : "";
    g_free(name);
    return result;
}

TEST_F(DesktopDialogs, FileDialogFiltersStartsWhereAskedAndKeepsThePreviousChoice)
{
    TemporaryWorkingDirectory cwd;
    const std::string folder = cwd.path().string();
    writeFile("07 - Mirta.mp3");
    writeFile("other/07 - MIRTA.MP3");
    writeFile("other/notes.txt");

    OpenFileRequest request;
    request.filter = "Mirta\0*Mirta.mp3\0";
    request.initialDir = folder;

    std::string shownFolder, filterName;
    bool acceptsUpperCase = false, acceptsOther = true;
    const std::string choice = folder + "/other/07 - MIRTA.MP3";
    ScriptedUser first;
    bool looked = false;
    first.act = [&](GtkWidget* dialog) {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        if (!looked) {
            gchar* current = gtk_file_chooser_get_current_folder(chooser);
            shownFolder = current ? current : "";
            g_free(current);
            if (shownFolder.empty())
                return false; // still loading
            looked = true;
            GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
            filterName = filter ? gtk_file_filter_get_name(filter) : "";
            acceptsUpperCase = filter && filterAccepts(filter, "07 - MIRTA.MP3");
            acceptsOther = filter && filterAccepts(filter, "notes.txt");
            gtk_file_chooser_set_filename(chooser, choice.c_str());
        }
        // The chooser selects a file in another folder once that folder has loaded.
        if (selectedFile(dialog) != choice)
            return false;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        return true;
    };
    script(first);
    ASSERT_TRUE(dialogs.chooseFile(request));
    EXPECT_EQ(shownFolder, folder);
    EXPECT_EQ(filterName, "Mirta");
    EXPECT_TRUE(acceptsUpperCase);
    EXPECT_FALSE(acceptsOther);
    EXPECT_EQ(request.file, choice);

    // The next prompt opens on the previous choice; Cancel leaves it alone.
    std::string preselected;
    ScriptedUser second;
    second.act = [&](GtkWidget* dialog) {
        preselected = selectedFile(dialog);
        if (preselected.empty())
            return false;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        return true;
    };
    script(second);
    EXPECT_FALSE(dialogs.chooseFile(request));
    EXPECT_EQ(preselected, choice);
    EXPECT_EQ(request.file, choice);
    EXPECT_EQ(visibleDialog(), nullptr);
}

// Sends SIGTERM to the process once a dialog shows, then waits a second for
// the dialog to go; one still up by then is closed and marked ignored.
struct Termination {
    bool sent = false;
    int ticksAfter = 0;
    bool ignored = false;
};

gboolean terminateOnceADialogShows(gpointer data)
{
    auto* termination = static_cast<Termination*>(data);
    GtkWidget* dialog = visibleDialog();
    if (!dialog)
        return G_SOURCE_CONTINUE;
    if (!termination->sent) {
        termination->sent = true;
        std::raise(SIGTERM);
        return G_SOURCE_CONTINUE;
    }
    if (++termination->ticksAfter < 50)
        return G_SOURCE_CONTINUE;
    termination->ignored = true;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
    return G_SOURCE_REMOVE;
}

volatile std::sig_atomic_t terminationsSeenByTheProgram = 0;

// The program ends on SIGTERM through a handler of its own, which a modal
// dialog's loop never gives a turn: while a dialog is up, the request answers
// it as Cancel would, and once it has gone the program's handler is back.
TEST_F(DesktopDialogs, ATerminationRequestAnswersEitherDialogAsCancel)
{
    struct sigaction programs = {};
    programs.sa_handler = [](int) { terminationsSeenByTheProgram = terminationsSeenByTheProgram + 1; };
    sigemptyset(&programs.sa_mask);
    struct sigaction before = {};
    sigaction(SIGTERM, &programs, &before);

    OpenFileRequest request;
    const std::function<bool()> prompts[] = {
        [&] { return dialogs.askRetry(nullptr, u"Nie znaleziono płyty", u"Trzeci świat"); },
        [&] { return dialogs.chooseFile(request); },
    };
    for (const std::function<bool()>& prompt : prompts) {
        Termination termination;
        const guint source = g_timeout_add(20, terminateOnceADialogShows, &termination);
        EXPECT_FALSE(prompt());
        EXPECT_TRUE(termination.sent);
        EXPECT_FALSE(termination.ignored);
        if (!termination.ignored)
            g_source_remove(source);
    }
    EXPECT_EQ(visibleDialog(), nullptr);
    EXPECT_EQ(terminationsSeenByTheProgram, 0);

    std::raise(SIGTERM);
    EXPECT_EQ(terminationsSeenByTheProgram, 1);
    sigaction(SIGTERM, &before, nullptr);
}

// A request that came before the dialog and waits for the message loop
// answers Cancel without showing anything, and stays for the loop.
TEST_F(DesktopDialogs, ATerminationRequestFromBeforeAnswersCancelAtOnce)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);

    bool shown = false;
    const guint watch = g_timeout_add(
        20,
        [](gpointer seen) {
            if (GtkWidget* box = visibleDialog()) {
                *static_cast<bool*>(seen) = true;
                gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
            }
            return gboolean(G_SOURCE_CONTINUE);
        },
        &shown);
    EXPECT_FALSE(dialogs.askRetry(nullptr, u"Nie znaleziono płyty", u"Trzeci świat"));
    g_source_remove(watch);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(SDL_HasEvent(SDL_QUIT));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
