#pragma once
// The album: thirteen tracks in playing order, with the names their files
// carry, the open-file dialog filter that finds each one, and what the
// captions show while it plays.

inline constexpr int TrackCount = 13;

struct TrackRow {
    const char* fileName;
    // One dialog filter pair in the classic layout: the description, a NUL,
    // the pattern, and a closing double NUL.
    const char* filter;
    // Capitals with one blank between letters and three between words.
    const char16_t* title;
    const char16_t* credit;
};

extern const TrackRow trackTable[TrackCount];

// The title as plain text, as the file is named: the filter's description.
inline const char* plainTitleOf(const TrackRow& row) { return row.filter; }

// Where the album usually lies, relative to the working directory.
extern const char* const albumFolder;
