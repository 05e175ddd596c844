#pragma once
// The pack read, and its pictures decoded, while start-up waits for something
// else: a thread with a reader of its own hands each entry's contents to the
// resource manager (which gives them out in place of reading the entry) and
// to the graphics layer's picture read-ahead (which keeps what decodes for
// the textures made later from the same bytes). It writes no log line:
// whatever fails is reported by the loading done in its turn.

// Starts the thread once per process; returns at once.
void decodePackPicturesAhead(const char16_t* packPath);
