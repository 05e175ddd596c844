// ALSA's library writes several lines to standard error for every device it
// cannot open. The output tries again and again while no device is there
// (on a machine without sound, for as long as the player runs), so after the
// first try, which is heard as it always was, ALSA's complaints are dropped.
#pragma once

namespace sound {

// Drops ALSA's complaints if SDL has loaded ALSA's library; does nothing
// otherwise. Called after every start of SDL's audio driver, which may have
// loaded the library afresh.
void dropAlsaComplaints();

} // namespace sound
