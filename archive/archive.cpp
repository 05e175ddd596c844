/*
 * Deletes the entries the archive owns, from last to first.
 */
#include "archive/archive.h"

Archive::~Archive()
{
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        delete *entry;
}
