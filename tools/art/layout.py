"""Where the player draws each picture, in window pixels (origin top left).

Inclusive pixel bounds are written as (x0, y0, x1, y1); the player's own
numbers, so the art lines up with what it clicks and draws.
"""

SIZE = 512

# Transport buttons: the click zones of the window.
BUTTONS = {
    "previous": (234, 43, 273, 49),
    "next": (275, 43, 314, 49),
    "stop": (337, 42, 368, 50),
    "pause": (372, 42, 403, 50),
    "play": (406, 42, 437, 50),
}
# Zones that swallow a click without a command: three small marks.
MARKS = [(108, 22, 126, 38), (144, 22, 162, 38), (180, 22, 198, 38)]
PANEL_SIZE = (512, 128)

# The LED quad: 16 x 16 at (413, 21), drawn opaque over the panel.
LED_ORIGIN = (413, 21)
LED_SIZE = 16

# The logo quad, drawn 256 x 128 at (212, 75).
LOGO_ORIGIN = (212, 75)
LOGO_SIZE = (256, 128)

# The spectrum strip: rows 110 to 173; columns 18 to 499 receive the trace.
STRIP_ROWS = (110, 173)
STRIP_COLUMNS = (18, 499)
FADE_BAND_SIZE = (128, 64)
PALETTE_SIZE = (256, 8)

# Track captions start at (60, 215): a title about 14 pixels high, a credit
# under it, right-aligned to the title (it may reach left of x = 60).
CAPTIONS = (50, 213, 330, 252)

# The sphere: centre near (369, 140), 55 pixels in radius at rest, more when
# the music swells; the blurred renderer lays a 256 x 256 square at (242, 16).
SPHERE_CENTRE = (369.5, 140.5)
SPHERE_REACH = 112

POINT_SPRITE_SIZE = 16
