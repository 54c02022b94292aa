"""The display as the build has it: the palette, the page and its drawn band, and where a
window places the band (the largest whole scale that fits, at least 1, centred)."""
import dataclasses
import functools

from q47harness.build import table


@functools.cache
def palette():
    """The 16 colours as (red, green, blue), 6 bits each."""
    return tuple(tuple(colour) for colour in table()["palette"])


def nearest_colour(rgb):
    """The colour index whose 8-bit rendering lies nearest to an (r, g, b) pixel."""
    return min(range(16), key=lambda i: sum((4 * c - v) ** 2 for c, v in zip(palette()[i], rgb)))


@dataclasses.dataclass(frozen=True)
class Geometry:
    width: int      # page pixels a row
    band_top: int   # the first page row of the drawn band, the part of the page a window shows
    band_rows: int
    screen: tuple   # the operator's screen (its blue frame), inclusive page pixels: left, top, right, bottom

    def placement(self, width, height):
        """The band's scale and the window pixel of its top-left page pixel, in a window of
        width x height."""
        scale = max(1, min(width // self.width, height // self.band_rows))
        return scale, (width - self.width * scale) // 2, (height - self.band_rows * scale) // 2

    def window_pixel(self, width, height, x, y):
        """The window pixel at the centre of page pixel (x, y)."""
        scale, left, top = self.placement(width, height)
        return left + scale * x + scale // 2, top + scale * (y - self.band_top) + scale // 2


@functools.cache
def geometry():
    page = table()["page"]
    return Geometry(page["width"], page["band_first_row"], page["band_rows"], tuple(page["screen"]))
