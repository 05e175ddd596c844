/*
 * Holds the album's fixed data, one row per track. The row order is part of the meaning: a file
 * name's number minus one is the index of the row whose title it must match. The filter's
 * description, up to its first NUL, also serves as the plain title, so editing it changes which
 * files are recognised.
 */
#include "audio/track_table.h"

// Each filter literal ends in "\0" and the literal's own NUL closes the list.
const TrackRow trackTable[TrackCount] = {
    {"01 - Slad.mp3", "Slad\0*Slad.mp3\0", u"Ś L A D", u"WOLANT"},
    {"02 - Dym, nad rzeka.mp3", "Dym, nad rzeka\0*Dym, nad rzeka.mp3\0", u"D Y M   N A D   R Z E K Ą",
     u"DELANKO"},
    {"03 - Kreg.mp3", "Kreg\0*Kreg.mp3\0", u"K R Ę G", u"MIREWICZ"},
    {"04 - Miasto szkla.mp3", "Miasto szkla\0*Miasto szkla.mp3\0", u"M I A S T O   S Z K Ł A", u"WOLANT"},
    {"05 - Lumnika.mp3", "Lumnika\0*Lumnika.mp3\0", u"L U M N I K A", u"DELANKO"},
    {"06 - Tonac.mp3", "Tonac\0*Tonac.mp3\0", u"T O N Ą Ć", u"MIREWICZ"},
    {"07 - Mirta.mp3", "Mirta\0*Mirta.mp3\0", u"M I R T A", u"DELANKO"},
    {"08 - Ante Umbram.mp3", "Ante Umbram\0*Ante Umbram.mp3\0", u"A N T E   U M B R A M", u"WOLANT"},
    {"09 - Melodia umowna.mp3", "Melodia umowna\0*Melodia umowna.mp3\0", u"M E L O D I A   U M O W N A",
     u"WOLANT / MIREWICZ / DELANKO"},
    {"10 - Rusty Harbor.mp3", "Rusty Harbor\0*Rusty Harbor.mp3\0", u"R U S T Y   H A R B O R", u"DELANKO"},
    {"11 - Piora.mp3", "Piora\0*Piora.mp3\0", u"P I Ó R A", u"MIREWICZ"},
    {"12 - Bebenek.mp3", "Bebenek\0*Bebenek.mp3\0", u"B Ę B E N E K", u"WOLANT"},
    {"13 - Ostatni dzwiek.mp3", "Ostatni dzwiek\0*Ostatni dzwiek.mp3\0", u"O S T A T N I   D Ź W I Ę K",
     u"MIREWICZ"},
};

// The closing "/" is needed because file names are appended directly, and the double blanks belong
// to the folder's name.
const char* const albumFolder = "Kestrava  (2006)  Lumnika/";
