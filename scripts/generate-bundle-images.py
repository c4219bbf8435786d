#!/usr/bin/python3
"""Writes the application's own bundle images into resources/images/: our own vector drawings
(outlines, strokes, gradients and, where a picture carries words, captions in Liberation Sans, the
face the screens use), rendered anti-aliased by cairo.

Run by hand from any folder when an image changes, then commit what it wrote; the build and the
tests only read the committed files:

    scripts/generate-bundle-images.py                      # all of them (about 10 seconds)
    scripts/generate-bundle-images.py logo_top.png black   # only these, by the names the code asks for

Drawing is deterministic for a given cairo and font: a run over unchanged drawings rewrites the
committed files byte for byte, so `git status` after a full run shows only the drawings that were
changed.

Image::imageNamed("name") looks for "name.png" (or the extension the name carries) and
"name@2x.png" beside it, so each image is written once, at twice its size in points, as
"<stem>@2x<extension>". A few images are written at their point size only: the tablet prompt's
full-screen pattern (to keep the file small; it is a gradient) and the help pages, whose names
already carry "@2x" and fill their page whatever their size. The help pages are JPEG files as their
names say, encoded by Pillow; full-screen backdrops named as JPEG files are written the same way at
twice their size, and the few animations the screens read by path are GIF files.

The script writes only the files it draws and leaves every other file of the folder alone: the
avatar lock mask and the uploading bird animation came before it.
Needs Debian's python3 with python3-cairo and python3-pil, and fonts-liberation2 (all installed by
scripts/install-deps.sh).
"""

import io
import json
import math
import pathlib
import struct
import sys

import cairo
import PIL.Image

LITTLE_ENDIAN = sys.byteorder == "little"

TARGET = pathlib.Path(__file__).resolve().parent.parent / "resources" / "images"

# The application's colours.
PINK = (228, 35, 81, 255)
DARK_PINK = (196, 25, 64, 255)
ROSE = (245, 117, 146, 255)
# The top of a pink button: white captions on it stay readable (3:1 and more) down to its foot.
BUTTON_ROSE = (236, 72, 110, 255)
# Blue and orange buttons, top and foot, dark enough for their white captions.
BUTTON_BLUE = ((60, 140, 220, 255), (50, 130, 210, 255))
BUTTON_ORANGE = ((220, 110, 15, 255), (206, 100, 10, 255))
# The second button beside a pink one (register beside sign in), under the same white caption.
BUTTON_SLATE = ((124, 118, 128, 255), (102, 96, 106, 255), (84, 78, 88, 255))
BUTTON_SLATE_PRESSED = ((102, 96, 106, 255), (84, 78, 88, 255), (70, 64, 74, 255))
PALE_ROSE = (251, 228, 233, 255)
WHITE = (255, 255, 255, 255)
PAPER = (248, 246, 242, 255)
LINE = (214, 210, 204, 255)
GREY = (150, 150, 150, 255)
DARK_GREY = (84, 84, 84, 255)
CHARCOAL = (48, 44, 46, 255)
SKY = (64, 150, 230, 255)
GREEN = (60, 170, 90, 255)
GOLD = (240, 180, 40, 255)
ORANGE = (245, 130, 40, 255)


def alpha(colour, a):
    return colour[:3] + (round(a * 255),)


def mix(one, other, t):
    return tuple(round(a + (b - a) * t) for a, b in zip(one, other))


# ---------------------------------------------------------------------------------------------
# Shapes: regions of a drawing, in points. Each paints its coverage, opaque, into the alpha mask
# cairo is drawing (the canvas fills through that mask), so that edges are anti-aliased by cairo
# and a union of plain outlines is one path (no seam where its parts meet).


class Shape:
    def paint(self, ctx):
        raise NotImplementedError


class Outline(Shape):
    """A closed outline. Its path runs clockwise on the screen, so that the outlines of a union,
    laid in one path, fill by the nonzero rule to exactly the area any of them covers."""

    def __init__(self, trace, even_odd=False):
        self.trace = trace
        self.even_odd = even_odd

    def paint(self, ctx):
        ctx.new_path()
        self.trace(ctx)
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD if self.even_odd else cairo.FILL_RULE_WINDING)
        ctx.fill()


class Line(Shape):
    """A polyline with round joins and ends."""

    def __init__(self, points, width):
        self.points = points
        self.width = width

    def paint(self, ctx):
        ctx.new_path()
        ctx.move_to(*self.points[0])
        for point in self.points[1:] or self.points:
            ctx.line_to(*point)
        ctx.set_line_width(self.width)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()


class Union(Shape):
    def __init__(self, shapes):
        self.shapes = shapes

    def paint(self, ctx):
        outlines = [shape for shape in self.shapes if isinstance(shape, Outline)]
        if outlines:
            Outline(lambda ctx: [shape.trace(ctx) for shape in outlines]).paint(ctx)
        for shape in self.shapes:
            if not isinstance(shape, Outline):
                shape.paint(ctx)


class Cut(Shape):
    """A shape with another laid over it as a hole (cairo.OPERATOR_DEST_OUT) or as the only part
    kept (cairo.OPERATOR_DEST_IN)."""

    def __init__(self, shape, other, operator):
        self.shape = shape
        self.other = other
        self.operator = operator

    def paint(self, ctx):
        ctx.push_group_with_content(cairo.CONTENT_ALPHA)
        self.shape.paint(ctx)
        ctx.push_group_with_content(cairo.CONTENT_ALPHA)
        self.other.paint(ctx)
        other = ctx.pop_group()
        ctx.set_operator(self.operator)
        ctx.set_source(other)
        ctx.paint()
        ctx.set_operator(cairo.OPERATOR_OVER)
        ctx.set_source(ctx.pop_group())
        ctx.paint()
        ctx.set_source_rgba(0, 0, 0, 1)


def rect(x0, y0, x1, y1):
    return Outline(lambda ctx: ctx.rectangle(x0, y0, max(x1 - x0, 0), max(y1 - y0, 0)))


def rounded(x0, y0, x1, y1, r, corners="tl tr bl br"):
    r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))

    def trace(ctx):
        if x1 <= x0 or y1 <= y0:
            return
        ctx.new_sub_path()
        for corner, cx, cy, start in (("tr", x1 - r, y0 + r, -90), ("br", x1 - r, y1 - r, 0),
                                      ("bl", x0 + r, y1 - r, 90), ("tl", x0 + r, y0 + r, 180)):
            if corner in corners and r > 0:
                ctx.arc(cx, cy, r, math.radians(start), math.radians(start + 90))
            else:  # The square corner the arc would round.
                ctx.line_to(cx + r * math.cos(math.radians(start + 45)) * math.sqrt(2),
                            cy + r * math.sin(math.radians(start + 45)) * math.sqrt(2))
        ctx.close_path()

    return Outline(trace)


def _ellipse_path(ctx, cx, cy, rx, ry, clockwise=True):
    if rx <= 0 or ry <= 0:
        return
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    (ctx.arc if clockwise else ctx.arc_negative)(0, 0, 1, 0, 2 * math.pi if clockwise else -2 * math.pi)
    ctx.close_path()
    ctx.restore()


def ellipse(cx, cy, rx, ry):
    return Outline(lambda ctx: _ellipse_path(ctx, cx, cy, rx, ry))


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring(cx, cy, r, width):
    def trace(ctx):
        _ellipse_path(ctx, cx, cy, r, r)
        if width < r:
            _ellipse_path(ctx, cx, cy, r - width, r - width, clockwise=False)

    return Outline(trace)


def polygon(*points):
    # Clockwise on the screen (y pointing down) is a positive signed area.
    area = sum(ax * by - bx * ay for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]))
    ordered = points if area >= 0 else points[::-1]

    def trace(ctx):
        ctx.move_to(*ordered[0])
        for point in ordered[1:]:
            ctx.line_to(*point)
        ctx.close_path()

    return Outline(trace)


def stroke(points, width):
    """A polyline with round joins and ends."""
    return Line(list(points), width)


def union(*shapes):
    return Union(list(shapes))


def minus(shape, hole):
    return Cut(shape, hole, cairo.OPERATOR_DEST_OUT)


def star(cx, cy, outer, inner, tips=5):
    points = []
    for i in range(tips * 2):
        angle = -math.pi / 2 + i * math.pi / tips
        radius = outer if i % 2 == 0 else inner
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return polygon(*points)


def heart(cx, cy, size):
    r = size * 0.27
    return union(circle(cx - r, cy - size * 0.12, r), circle(cx + r, cy - size * 0.12, r),
                 polygon((cx - 2 * r, cy - size * 0.05), (cx + 2 * r, cy - size * 0.05), (cx, cy + size * 0.45)))


def check_mark(x0, y0, size, width):
    return stroke([(x0, y0 + size * 0.5), (x0 + size * 0.38, y0 + size * 0.85), (x0 + size, y0 + size * 0.1)], width)


def bird(x0, y0, size):
    """A small bird facing right: body, head, wing, tail and beak."""
    s = size / 100
    return union(ellipse(x0 + 45 * s, y0 + 58 * s, 30 * s, 20 * s), circle(x0 + 72 * s, y0 + 40 * s, 14 * s),
                 polygon((x0 + 86 * s, y0 + 36 * s), (x0 + 99 * s, y0 + 42 * s), (x0 + 86 * s, y0 + 46 * s)),
                 polygon((x0 + 20 * s, y0 + 52 * s), (x0 + 1 * s, y0 + 38 * s), (x0 + 8 * s, y0 + 62 * s)),
                 polygon((x0 + 30 * s, y0 + 50 * s), (x0 + 48 * s, y0 + 18 * s), (x0 + 60 * s, y0 + 50 * s)))


def envelope(x0, y0, w, h, line):
    return union(minus(rect(x0, y0, x0 + w, y0 + h), rect(x0 + line, y0 + line, x0 + w - line, y0 + h - line)),
                 stroke([(x0, y0), (x0 + w / 2, y0 + h * 0.55), (x0 + w, y0)], line))


def magnifier(cx, cy, r, line):
    return union(ring(cx, cy, r, line), stroke([(cx + r * 0.7, cy + r * 0.7), (cx + r * 1.6, cy + r * 1.6)], line * 1.3))


def chevron(x0, y0, w, h, line):
    return stroke([(x0, y0), (x0 + w, y0 + h / 2), (x0, y0 + h)], line)


# ---------------------------------------------------------------------------------------------
# Painting: a cairo surface measured in points, with pixels of 1 / scale points.


class Vertical:
    """A paint that runs from one colour at y0 to another at y1, flat beyond them."""

    def __init__(self, top, bottom, y0, y1):
        self.top, self.bottom, self.y0, self.y1 = top, bottom, y0, y1

    def source(self):
        gradient = cairo.LinearGradient(0, self.y0, 0, self.y1 if self.y1 != self.y0 else self.y0 + 1)
        for offset, colour in ((0, self.top), (1, self.bottom)):
            gradient.add_color_stop_rgba(offset, *(channel / 255 for channel in colour))
        return gradient


def vertical(top, bottom, y0, y1):
    return Vertical(top, bottom, y0, y1)


# The captions some pictures carry, in the face the screens use, without hinting, so that a run on
# another machine with the same fonts draws the same pixels.
CAPTION_FACE = "Liberation Sans"


class Canvas:
    def __init__(self, width, height, scale):
        self.scale = scale
        self.width = max(1, round(width * scale))
        self.height = max(1, round(height * scale))
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.width, self.height)
        self.ctx = cairo.Context(self.surface)
        self.ctx.scale(scale, scale)
        self.ctx.set_antialias(cairo.ANTIALIAS_GRAY)
        options = cairo.FontOptions()
        options.set_antialias(cairo.ANTIALIAS_GRAY)
        options.set_hint_style(cairo.HINT_STYLE_NONE)
        options.set_hint_metrics(cairo.HINT_METRICS_OFF)
        self.ctx.set_font_options(options)

    def _set_paint(self, paint):
        if isinstance(paint, Vertical):
            self.ctx.set_source(paint.source())
        else:
            self.ctx.set_source_rgba(*(channel / 255 for channel in paint))

    def _clip_to(self, box):
        # The box is whole pixels, as its corners round to them.
        x0, y0, x1, y1 = [round(v * self.scale) / self.scale for v in box]
        self.ctx.rectangle(x0, y0, max(x1 - x0, 0), max(y1 - y0, 0))
        self.ctx.clip()

    def fill(self, paint, shape=None, box=None):
        """Paints a colour or a vertical gradient where the shape covers (all of it without one)."""
        ctx = self.ctx
        ctx.save()
        if box:
            self._clip_to(box)
        if shape is None:
            self._set_paint(paint)
            ctx.paint()
        else:
            ctx.push_group_with_content(cairo.CONTENT_ALPHA)
            ctx.set_source_rgba(0, 0, 0, 1)
            shape.paint(ctx)
            mask = ctx.pop_group()
            self._set_paint(paint)
            ctx.mask(mask)
        ctx.restore()

    def gradient(self, top, bottom):
        """Fills the whole canvas with a vertical gradient."""
        self.fill(vertical(top, bottom, 0, self.height / self.scale))

    def text(self, paint, caption, x, y, size, bold=True, align="centre"):
        """A one-line caption whose letters' box is centred on y and, as `align` says, starts at x,
        is centred on it or ends at it."""
        ctx = self.ctx
        ctx.save()
        ctx.select_font_face(CAPTION_FACE, cairo.FONT_SLANT_NORMAL,
                             cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
        ctx.set_font_size(size)
        ink_x, ink_y, ink_width, ink_height, advance, _ = ctx.text_extents(caption)
        left = {"left": x, "centre": x - ink_width / 2, "right": x - ink_width}[align] - ink_x
        ctx.move_to(left, y - ink_height / 2 - ink_y)
        self._set_paint(paint)
        ctx.show_text(caption)
        ctx.restore()

    def png(self):
        self.surface.flush()
        out = io.BytesIO()
        self.surface.write_to_png(out)
        return out.getvalue()

    def jpeg(self):
        """Baseline JPEG of an opaque canvas, at a quality where gradients show no banding."""
        self.surface.flush()
        raw = "BGRX" if LITTLE_ENDIAN else "XRGB"
        picture = PIL.Image.frombuffer("RGB", (self.width, self.height), bytes(self.surface.get_data()), "raw", raw,
                                       self.surface.get_stride(), 1)
        out = io.BytesIO()
        picture.save(out, "JPEG", quality=92, optimize=True)
        return out.getvalue()

    def rgba(self):
        """The straight (not premultiplied) RGBA bytes, a row after another."""
        self.surface.flush()
        data, stride = self.surface.get_data(), self.surface.get_stride()
        out = bytearray(self.width * self.height * 4)
        for y in range(self.height):
            row = data[y * stride:y * stride + self.width * 4]
            for x in range(self.width):
                pixel = row[x * 4:x * 4 + 4]  # One native-endian 32-bit ARGB word.
                b, g, r, a = pixel if LITTLE_ENDIAN else pixel[::-1]
                if a:
                    r, g, b = (min(255, round(v * 255 / a)) for v in (r, g, b))
                out[(y * self.width + x) * 4:(y * self.width + x) * 4 + 4] = bytes((r, g, b, a))
        return out


# ---------------------------------------------------------------------------------------------
# The images.

IMAGES = {}


def image(name, width, height, scale=2):
    """Registers a drawing of width x height points under the bundle name it is asked for by."""

    def register(draw):
        stem, dot, extension = name.rpartition(".") if name.endswith((".png", ".PNG")) else (name, ".", "png")
        file = stem + ("@2x" if scale == 2 else "") + dot + extension
        IMAGES[file] = (width, height, scale, draw)
        return draw

    return register


def button(top, bottom, border, radius=5):
    def draw(c, w, h):
        c.fill(border, rounded(0, 0, w, h, radius))
        c.fill(vertical(top, bottom, 0, h), rounded(1, 1, w - 1, h - 1, radius - 1))

    return draw


for name, colours in {"login_btn_nor.png": (BUTTON_ROSE, PINK, DARK_PINK), "login_btn_hi.png": (PINK, DARK_PINK, DARK_PINK),
                      "register_btn_nor.png": BUTTON_SLATE, "register_btn_hi.png": BUTTON_SLATE_PRESSED,
                      "btn_normal": (BUTTON_ROSE, PINK, DARK_PINK), "btn_pressed": (PINK, DARK_PINK, DARK_PINK)}.items():
    image(name, 145, 40)(button(*colours))

image("reg_red.png", 250, 46)(button(BUTTON_ROSE, PINK, DARK_PINK, 6))
image("reg_red_hi.png", 250, 46)(button(PINK, DARK_PINK, DARK_PINK, 6))
image("match_bg1", 264, 66)(lambda c, w, h: c.fill(alpha(WHITE, 0.35), rounded(0, 0, w, h, 10)))


def check_box(border, fill, tick):
    def draw(c, w, h):
        c.fill(border, rounded(0, 0, w, h, w * 0.2))
        c.fill(fill, rounded(1, 1, w - 1, h - 1, w * 0.2 - 1))
        if tick:
            c.fill(tick, check_mark(w * 0.2, h * 0.22, w * 0.6, w * 0.14))

    return draw


for name, size, colours in [("Checked.png", 16.5, (GREY, WHITE, PINK)), ("Unchecked.png", 16.5, (GREY, WHITE, None)),
                            ("checkedSmall.png", 16, (GREY, WHITE, PINK)), ("uncheckedSmall.png", 16, (GREY, WHITE, None)),
                            ("check_red.png", 19, (PINK, PINK, WHITE)), ("uncheck_red.png", 19, (PINK, WHITE, None))]:
    image(name, size, size)(check_box(*colours))


@image("get_pwd_arr", 7, 11)
def _(c, w, h):
    c.fill(GREY, chevron(1, 1, w - 2, h - 2, 1.6))


@image("more_arrow", 9, 13)
def _(c, w, h):
    c.fill(GREY, chevron(2, 1.5, w - 4, h - 3, 2))


# A grouped row as the screens' platform version draws one: square, as wide as the table, a hairline
# above a section's first row and below its last, and between rows a hairline inset 15 points from
# the left. Rounded boxes would show their corners at the screen's edges, where these rows lie.
def cell(fill, first, last):
    def draw(c, w, h):
        c.fill(fill, rect(0, 0, w, h))
        if first:
            c.fill(LINE, rect(0, 0, w, 0.5))
        c.fill(LINE, rect(0 if last else 15, h - 0.5, w, h))

    return draw


# 0: the only row of a section, 1: a first row, 2: a row between, 3: a last row.
for index, (first, last) in enumerate([(True, True), (True, False), (False, False), (False, True)]):
    image(f"more_cell_bg_{index}", 300, 44)(cell(WHITE, first, last))
    image(f"more_cell_selectbg_{index}", 300, 44)(cell(PALE_ROSE, first, last))


@image("login_tiptab_bg", 11, 11)
def _(c, w, h):
    c.fill(LINE, rounded(0, 0, w, h, 5))
    c.fill(WHITE, rounded(1, 1, w - 1, h - 1, 4))


@image("get_pwd_bg", 21, 35)
def _(c, w, h):
    c.fill(LINE, rounded(0, 0, w, h, 6))
    c.fill(WHITE, rounded(1, 1, w - 1, h - 1, 5))


# Screens tile it as a pattern and tables stretch it over their background view, so it is a whole
# screen of the dotted paper whose sides are whole periods of the dots (it tiles without a seam,
# and stretched to a screen its dots stay dots).
@image("home_background", 320, 576)
def _(c, w, h):
    c.fill(PAPER)
    c.fill((240, 236, 230, 255), union(*(circle(x + dx, y + dx, 1.2) for x in range(0, w, 16) for y in range(0, h, 16)
                                         for dx in (4, 12))))


@image("back_round.png", 153, 106)
def _(c, w, h):
    c.fill(alpha(CHARCOAL, 0.85), rounded(0, 0, w, h, 10))


@image("info_bkg.png", 160, 160)
def _(c, w, h):
    c.fill(alpha(CHARCOAL, 0.85), rounded(0, 0, w, h, 12))


@image("alert_OK.png", 48, 38)
def _(c, w, h):
    c.fill(GREEN, circle(24, 19, 17))
    c.fill(WHITE, check_mark(15, 11, 18, 3.5))


@image("alert_warning.png", 48, 38)
def _(c, w, h):
    c.fill(GOLD, polygon((24, 2), (44, 36), (4, 36)))
    c.fill(WHITE, stroke([(24, 13), (24, 25)], 3.5))
    c.fill(WHITE, circle(24, 31, 2))


@image("close-gray", 24, 24)
def _(c, w, h):
    c.fill(alpha(GREY, 0.9), circle(12, 12, 11))
    c.fill(WHITE, union(stroke([(8, 8), (16, 16)], 2.2), stroke([(16, 8), (8, 16)], 2.2)))


@image("other_progressBg", 29, 24)
def _(c, w, h):
    c.fill(alpha(WHITE, 0.35), heart(14.5, 11, 26))


@image("other_progress_colorbg", 29, 24)
def _(c, w, h):
    c.fill(ROSE, heart(14.5, 11, 26))


ICONS = {
    "more_buy.png": (PINK, lambda: union(ring(11, 8, 5, 1.8), rounded(3, 8, 19, 20, 2))),
    "more_gift_store": (ORANGE, lambda: union(rect(3, 9, 19, 20), rect(2, 6, 20, 9), ring(8, 4, 2.5, 1.5), ring(14, 4, 2.5, 1.5))),
    "more_account.png": (GOLD, lambda: minus(circle(11, 11, 9), ring(11, 11, 6.5, 1.5))),
    "more_activity": (SKY, lambda: star(11, 11.5, 10, 4.2)),
    "more_gift_logo": (PINK, lambda: union(rect(3, 9, 19, 20), rect(2, 6, 20, 9), circle(8, 4, 2.5), circle(14, 4, 2.5))),
    "more_focus": (ROSE, lambda: heart(11, 11, 20)),
    "more_prohibit": (DARK_GREY, lambda: union(ring(11, 11, 9, 2.2), stroke([(5, 17), (17, 5)], 2.2))),
    "more_wholookme": (SKY, lambda: union(minus(ellipse(11, 11, 10, 6.5), ellipse(11, 11, 8, 4.8)), circle(11, 11, 3.2))),
    "more_Certification": (GREEN, lambda: minus(circle(11, 11, 10), check_mark(6, 6.5, 10, 2.4))),
    "more_onlinealter": (ORANGE, lambda: union(rounded(5, 4, 17, 17, 5, "tl tr"), rect(3, 15, 19, 17), circle(11, 19, 2))),
    "more_zelmora_app": (PINK, lambda: union(*(rounded(x, y, x + 8, y + 8, 2) for x in (2, 12) for y in (2, 12)))),
}
for name, (colour, glyph) in ICONS.items():
    image(name, 22, 22)(lambda c, w, h, colour=colour, glyph=glyph: c.fill(colour, glyph(), (0, 0, w, h)))


@image("more_uploadavatartip", 8, 8)
def _(c, w, h):
    c.fill(alpha((0, 0, 0, 255), 0.6))


@image("more_uploadavatartip_btn", 136, 92)
def _(c, w, h):
    c.fill(WHITE, rounded(0, 0, w, h, 12))
    c.fill(PINK, rounded(3, 3, w - 3, h - 3, 10))
    c.fill(WHITE, check_mark(50, 28, 36, 6))


@image("more_uploadAvatars_bg", 10, 10)
def _(c, w, h):
    c.fill((242, 238, 232, 255))
    c.fill((236, 231, 224, 255), rect(0, 9, 10, 10))


@image("more_uploadAvatars_add", 60, 73)
def _(c, w, h):
    c.fill(LINE, rounded(0, 0, w, h, 6))
    c.fill(WHITE, rounded(1.5, 1.5, w - 1.5, h - 1.5, 5))
    c.fill(GREY, union(stroke([(30, 24), (30, 48)], 3), stroke([(18, 36), (42, 36)], 3)))


@image("more_uploadAvatars_line", 200, 10)
def _(c, w, h):
    c.fill((170, 163, 146, 255), union(stroke([(6, 5), (188, 5)], 1.5), polygon((186, 1), (196, 5), (186, 9))))


# The own life photos and the photo manager.
def photo_frame(plus):
    def draw(c, w, h):
        c.fill(LINE, rounded(0, 0, w, h, 6))
        c.fill(WHITE, rounded(1.5, 1.5, w - 1.5, h - 1.5, 5))
        if plus:
            cx, cy, arm = w / 2, h / 2, min(w, h) / 5
            c.fill(GREY, union(stroke([(cx, cy - arm), (cx, cy + arm)], 3), stroke([(cx - arm, cy), (cx + arm, cy)], 3)))
    return draw


# The photo manager's tiles hold their frame 6 points clear of the row above and below, and the
# shake card draws it into 62 by 76 points: the same shape.
image("myPhoto_Bg", 80, 98)(photo_frame(False))
image("myPhoto_addBg", 80, 98)(photo_frame(True))
image("personal_nolifephotoadd", 128, 110)(photo_frame(True))


@image("personal_lifephothint", 146, 46)
def _(c, w, h):
    c.fill(PALE_ROSE, rounded(0, 0, w, h, 8))
    c.fill(ROSE, rounded(14, 12, 48, 36, 4))
    c.fill(WHITE, circle(31, 24, 6))
    c.fill(ROSE, heart(120, 24, 20))


@image("photo_del_bt", 26, 26)
def _(c, w, h):
    c.fill(DARK_PINK, circle(13, 13, 12))
    c.fill(WHITE, union(stroke([(8.5, 8.5), (17.5, 17.5)], 2.4), stroke([(17.5, 8.5), (8.5, 17.5)], 2.4)))


@image("icon_how", 20, 20)
def _(c, w, h):
    c.fill(SKY, circle(10, 10, 9.5))
    c.fill(WHITE, union(circle(10, 5.5, 1.6), rect(8.6, 8.5, 11.4, 15.5)))


@image("photo_howto_upload", 320, 460)
def _(c, w, h):
    c.fill(alpha(CHARCOAL, 0.85))
    c.fill(WHITE, rounded(30, 120, 290, 340, 12))
    c.fill(PALE_ROSE, rounded(50, 140, 130, 250, 6))
    c.fill(GREY, union(stroke([(90, 175), (90, 215)], 3), stroke([(70, 195), (110, 195)], 3)))
    c.fill(ROSE, rounded(150, 140, 270, 250, 6))
    c.fill(WHITE, check_mark(185, 170, 50, 7))
    c.fill(PINK, rounded(90, 280, 230, 316, 8))


@image("more_about_update", 33, 13)
def _(c, w, h):
    c.fill(PINK, rounded(0, 0, w, h, 6))


@image("about_logo.png", 195, 50)
def _(c, w, h):
    c.fill(PINK, bird(0, -2, 56))
    c.text(PINK, "Zelmora", 64, 26, 32, align="left")


@image("reg_logo", 160, 60)
def _(c, w, h):
    c.fill(PINK, bird(2, 0, 56))
    c.text(PINK, "Zelmora", 158, 30, 24, align="right")


# The register page lays it 50 points above its foot, over the page's paper: the hills fade out
# towards the picture's bottom edge rather than ending on a line across the page.
@image("reg_bg_b", 320, 120)
def _(c, w, h):
    for i, x in enumerate(range(-40, 360, 80)):
        tint = ROSE if i % 2 else PINK
        c.fill(vertical(alpha(tint, 0.14), alpha(tint, 0), 50, 118), ellipse(x + 40, 120, 70, 60 + 10 * (i % 3)),
               (x - 40, 40, x + 120, 120))


@image("vertify_bg.png", 320, 200)
def _(c, w, h):
    c.fill(PAPER)
    # The boxes of the borderless number and code fields that lie over them.
    for x0, y0, x1, y1 in ((25, 53, 295, 93), (25, 103, 185, 143)):
        c.fill(LINE, rounded(x0, y0, x1, y1, 5))
        c.fill(WHITE, rounded(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 4))
    c.fill(LINE, rect(0, 199, 320, 200))


@image("mobile_icon.png", 25, 25)
def _(c, w, h):
    c.fill(WHITE, minus(rounded(7, 2, 18, 23, 2.5), rect(9, 5, 16, 18)))


@image("mail_icon.png", 25, 25)
def _(c, w, h):
    c.fill(WHITE, envelope(3, 6, 19, 13, 1.8))


@image("chat_bg_s", 20, 20)
def _(c, w, h):
    c.fill(PINK, circle(10, 10, 9.5))
    c.fill(WHITE, check_mark(5.5, 6, 9, 2.2))


# The nine chat backgrounds: a tile for the chooser and the full picture behind a chat, in the order
# of their names (plain, dawn, sea, meadow, blossom, sky, sand, night, paper).
CHAT_COLOURS = [(PAPER, (236, 230, 220, 255)), ((255, 240, 244, 255), (250, 205, 216, 255)),
                ((230, 248, 248, 255), (170, 220, 222, 255)), ((236, 248, 236, 255), (196, 228, 200, 255)),
                ((255, 248, 228, 255), (246, 222, 170, 255)), ((232, 244, 255, 255), (190, 220, 245, 255)),
                ((250, 240, 226, 255), (226, 202, 170, 255)), ((70, 66, 78, 255), (34, 32, 40, 255)),
                ((255, 254, 250, 255), (242, 240, 234, 255))]
for number, (top, bottom) in enumerate(CHAT_COLOURS):
    image(f"chat_bg_{number}", 76, 96)(lambda c, w, h, top=top, bottom=bottom: (
        c.fill(LINE, rounded(0, 0, w, h, 6)), c.fill(vertical(top, bottom, 0, h), rounded(1, 1, w - 1, h - 1, 5))))
    image(f"chat_bg_{number}_l", 320, 568)(lambda c, w, h, top=top, bottom=bottom: c.gradient(top, bottom))


@image("segment_bk.png", 320, 45)
def _(c, w, h):
    c.fill(vertical(WHITE, PAPER, 0, h))
    c.fill(LINE, rect(0, 44, 320, 45))


for name, colour in {"gray-divider": LINE, "gray-divider1": (120, 40, 60, 255)}.items():
    image(name, 1, 30)(lambda c, w, h, colour=colour: c.fill(colour))

for name, (top, bottom) in {"bottombarwhite": (WHITE, PAPER), "bottombargray": (GREY, DARK_GREY),
                            "bottombarwhite1": (ROSE, PINK), "bottombargray1": (DARK_PINK, (150, 20, 50, 255))}.items():
    image(name, 21, 30)(lambda c, w, h, top=top, bottom=bottom: c.fill(vertical(top, bottom, 0, h)))


@image("search_pull_list_bg", 151, 40)
def _(c, w, h):
    c.fill(alpha(CHARCOAL, 0.92), union(polygon((67, 9), (75.5, 0), (84, 9)), rounded(0, 8, w, h, 6)))


@image("search_pull_cell_pressed.png", 124, 37)
def _(c, w, h):
    c.fill(WHITE, rounded(0, 0, w, h, 5))


@image("nav_bg", 320, 44)
def _(c, w, h):
    c.fill(vertical(ROSE, PINK, 0, h))
    c.fill(DARK_PINK, rect(0, 43, 320, 44))


# The older system's bar buttons: stretched between their caps (8 points each side; the back
# button's pointed left end is 16 points).
image("myPhotoBarButtonItem", 30, 30)(button(ROSE, DARK_PINK, alpha(DARK_PINK, 0.9)))


@image("navbtn_back", 50, 30)
def _(c, w, h):
    c.fill(alpha(DARK_PINK, 0.9), union(polygon((0, h / 2), (14, 0), (14, h)), rounded(10, 0, w, h, 5)))
    c.fill(vertical(ROSE, DARK_PINK, 0, h), union(polygon((1.5, h / 2), (14, 1.2), (14, h - 1.2)), rounded(10, 1, w - 1, h - 1, 4)))


# The stamp question's card: the picture fills its left part, the message stands right of it.
def stamp_card(tint, glyph):
    def draw(c, w, h):
        c.fill(WHITE)
        c.fill(tint, rect(0, 0, 110, h))
        c.fill(glyph, heart(55, 100, 56), (0, 0, 110, h))
        c.fill(alpha(glyph, 0.5), heart(80, 160, 24), (0, 0, 110, h))

    return draw


image("alert-male-bg", 320, 235)(stamp_card((222, 236, 250, 255), SKY))
image("alert-female-bg", 320, 235)(stamp_card(PALE_ROSE, PINK))


@image("match_setting_bj", 320, 100)
def _(c, w, h):
    c.fill(vertical(PALE_ROSE, ROSE, 0, h))
    c.fill(alpha(WHITE, 0.9), envelope(128, 30, 64, 44, 3), (120, 20, 200, 80))
    c.fill(PINK, heart(196, 34, 22), (180, 18, 215, 52))
    c.fill(alpha(WHITE, 0.6), heart(60, 50, 30), (38, 28, 84, 76))
    c.fill(alpha(WHITE, 0.6), heart(262, 62, 18), (248, 48, 278, 80))


# The tab bar's five pictures from version 7 on, 30 points square: grey, and in the application's
# pink when selected (drawn in their own colours).
TAB_PICTURES = {
    "heart": lambda: whole_heart(15, 12.5, 25),
    "mail": lambda: union(minus(rounded(3, 7.5, 27, 23.5, 1.5), rounded(4.5, 9, 25.5, 22, 0.5)),
                          stroke([(4.5, 9.5), (15, 17), (25.5, 9.5)], 1.5)),
    "search": lambda: magnifier(12.5, 12.5, 8, 2),
    "square": lambda: union(minus(rounded(4.5, 4.5, 25.5, 25.5, 2.5), rounded(6.5, 6.5, 23.5, 23.5, 1)),
                            rounded(12, 12, 18, 18, 1)),
    "more": lambda: union(circle(15, 8.5, 5.5), rounded(5, 16, 25, 26, 4, "tl tr")),
}
for tab, shape in TAB_PICTURES.items():
    image(f"tabbar-{tab}", 30, 30)(lambda c, w, h, shape=shape: c.fill(GREY, shape()))
    image(f"tabbar-{tab}-s", 30, 30)(lambda c, w, h, shape=shape: c.fill(PINK, shape()))


# The tab bar of the older system: each item draws its whole cell, the title goes on top of it.
TAB_GLYPHS = {
    "fate": lambda x: heart(x, 17, 22),
    "Mailbox": lambda x: envelope(x - 11, 9, 22, 15, 2),
    "search": lambda x: magnifier(x - 3, 14, 7, 2.2),
    "square": lambda x: union(*(rounded(x + dx, 6 + dy, x + dx + 9, 15 + dy, 2) for dx in (-10, 1) for dy in (0, 11))),
    "map": lambda x: union(minus(circle(x, 13, 8), circle(x, 13, 3)), polygon((x - 7, 17), (x + 7, 17), (x, 28))),
    "more": lambda x: union(*(circle(x + dx, 16, 2.6) for dx in (-8, 0, 8))),
}


def tab_item(glyph, selected):
    def draw(c, w, h):
        c.fill(vertical((74, 70, 72, 255), (34, 32, 33, 255), 0, h))
        if selected:
            c.fill(alpha(WHITE, 0.12), rounded(3, 2, w - 3, h - 2, 5))
        c.fill(PINK if selected else (200, 200, 200, 255), glyph(w / 2), (0, 0, w, h))

    return draw


for tab in ["fate", "Mailbox", "search", "square", "more"]:
    image(f"newTabBar_{tab}", 64, 49)(tab_item(TAB_GLYPHS[tab], False))
    image(f"newTabBar_{tab}_s", 64, 49)(tab_item(TAB_GLYPHS[tab], True))
for tab in ["fate", "Mailbox", "search", "map", "more"]:
    image(f"newTabBar_{tab}_pad", 86, 49)(tab_item(TAB_GLYPHS[tab], False))

image("tabBarBg_pad", 16, 49)(lambda c, w, h: c.fill(vertical((74, 70, 72, 255), (34, 32, 33, 255), 0, h)))


# ---------------------------------------------------------------------------------------------
# The chat: bubbles, marks, placeholders, the input bar, the two panels and the built-in emoticons.

YELLOW = (252, 208, 64, 255)
INK = (70, 48, 30, 255)


def bubble(fill, border, tail_right):
    """A speech bubble 50 x 40 with its tail near the top of one side (stretched from caps 20 and 30)."""
    def draw(c, w, h):
        if tail_right:
            outer = union(rounded(0, 0, w - 6, h, 8), polygon((w - 7, 10), (w, 15), (w - 7, 20)))
            inner = union(rounded(1, 1, w - 7, h - 1, 7), polygon((w - 8, 11.5), (w - 2.5, 15), (w - 8, 18.5)))
        else:
            outer = union(rounded(6, 0, w, h, 8), polygon((7, 10), (0, 15), (7, 20)))
            inner = union(rounded(7, 1, w - 1, h - 1, 7), polygon((8, 11.5), (2.5, 15), (8, 18.5)))
        c.fill(border, outer)
        c.fill(fill, inner)

    return draw


image("right_bubble", 50, 40)(bubble(PALE_ROSE, ROSE, True))
image("left_bubble", 50, 40)(bubble(WHITE, LINE, False))


@image("image_avatar", 44, 44)
def _(c, w, h):
    c.fill(LINE, minus(rounded(0, 0, w, h, 6), rounded(3, 3, w - 3, h - 3, 4)))


@image("MessageListSendFail", 19, 19)
def _(c, w, h):
    c.fill((220, 50, 50, 255), circle(9.5, 9.5, 9))
    c.fill(WHITE, union(rounded(8.3, 4, 10.7, 11.5, 1.2), circle(9.5, 14.2, 1.4)))


def photo_placeholder(mark):
    def draw(c, w, h):
        c.fill(PAPER, rounded(0, 0, w, h, 4))
        c.fill(LINE, union(polygon((10, 50), (30, 26), (44, 42), (54, 32), (70, 50)), circle(58, 18, 6)))
        if mark == "broken":
            c.fill((220, 50, 50, 255), stroke([(30, 10), (50, 52)], 3))
        else:
            c.fill(GREY, union(*(circle(28 + 12 * i, 56, 2) for i in range(3))))

    return draw


image("chat_image_d", 80, 62)(photo_placeholder("loading"))
image("chat_image_f", 80, 62)(photo_placeholder("broken"))


# The empty chat's invitation to send a gift: a wrapped box under a heart on a soft card.
@image("chat_bg_sendgift", 270, 170)
def _(c, w, h):
    c.fill(alpha(WHITE, 0.55), rounded(0, 0, w, h, 16))
    c.fill(ROSE, rect(95, 80, 175, 140))
    c.fill(PINK, rect(88, 66, 182, 84))
    c.fill(alpha(WHITE, 0.9), union(rect(130, 66, 140, 140), rect(88, 102, 182, 110)))
    c.fill(PINK, heart(135, 38, 34))


@image("chat_t_bg", 25, 19)
def _(c, w, h):
    c.fill(alpha(CHARCOAL, 0.6), rounded(0, 0, w, h, 8))


def speaker(waves):
    def draw(c, w, h):
        c.fill(DARK_GREY, polygon((6, 11), (10, 11), (16, 6), (16, 23), (10, 18), (6, 18)))
        for i in range(waves):
            r = 5 + 4 * i
            c.fill(DARK_GREY, minus(ring(14, 14.5, r, 1.8), rect(0, 0, 14 + r * 0.35, h)))

    return draw


image("play_btn", 29, 29)(speaker(3))
for frame in (1, 2, 3):
    image(f"chatfrom_voice_playing_f{frame}", 29, 29)(speaker(frame))

image("face_bottom", 7, 37)(lambda c, w, h: (c.fill(vertical((92, 86, 90, 255), (58, 54, 57, 255), 0, h)),
                                             c.fill((40, 36, 38, 255), rect(0, 0, w, 1))))
image("face_line", 1, 34)(lambda c, w, h: c.fill(alpha(WHITE, 0.25)))
image("face_arrow", 17, 12)(lambda c, w, h: c.fill(WHITE, polygon((0, 0), (17, 0), (8.5, 11))))
# Stretched (caps 8 and 15) over buttons as tall as the bars and headers they sit in (the gift
# box's 32-point button from 3 points down its 35-point section header): the drawn button keeps
# 2 points free above and below, clear of the lines around it.
@image("account_btn", 17, 31)
def _(c, w, h):
    c.fill(LINE, rounded(0, 2, w, h - 2, 6))
    c.fill(vertical(WHITE, PAPER, 2, h - 2), rounded(1, 3, w - 1, h - 3, 5))


@image("999", 27, 19)
def _(c, w, h):
    c.fill(DARK_GREY, polygon((0, 9.5), (8, 0), (27, 0), (27, 19), (8, 19)))
    c.fill(WHITE, union(stroke([(12, 5), (21, 14)], 2), stroke([(21, 5), (12, 14)], 2)))


CHAT_KEYS = [
    lambda: union(rect(15, 25, 42, 46), rect(13, 19, 44, 25), ring(23, 15, 4.5, 2), ring(34, 15, 4.5, 2)),
    lambda: union(minus(rounded(12, 15, 45, 44, 3), rect(15, 18, 42, 41)), polygon((17, 39), (26, 27), (32, 34), (36, 30), (41, 39))),
    lambda: union(minus(rounded(11, 19, 46, 44, 4), circle(28.5, 31.5, 8)), circle(28.5, 31.5, 5), rect(21, 15, 36, 19)),
    lambda: union(*(rounded(x, y, x + 13, y + 13, 3) for x in (14, 30) for y in (14, 30))),
    lambda: union(*(circle(18 + 10.5 * i, 29.5, 2.8) for i in range(3))),
]
for tag, glyph in enumerate(CHAT_KEYS):
    image(f"chat_k_{tag}", 57, 59)(lambda c, w, h, glyph=glyph, tag=tag: (
        c.fill(LINE, rounded(0, 0, w, h, 10)), c.fill(WHITE if tag < 4 else PAPER, rounded(1, 1, w - 1, h - 1, 9)),
        c.fill(PINK if tag < 4 else LINE, glyph())))

# The input bar: its background, the text box and the round buttons.
image("quick_send_normal.png", 27, 50)(lambda c, w, h: (c.fill(vertical(PAPER, (236, 232, 226, 255), 0, h)),
                                                        c.fill(LINE, rect(0, 0, w, 1))))
image("textview.png", 27, 38)(lambda c, w, h: (c.fill(LINE, rounded(0, 0, w, h, 6)), c.fill(WHITE, rounded(1, 1, w - 1, h - 1, 5))))
image("record_btn.png", 101, 38)(button(WHITE, PAPER, LINE, 6))
image("record_btn_pressed.png", 101, 38)(button(PAPER, LINE, GREY, 6))


# The mail reading screen: the sheet of paper the mail lies on, its header, the strip's buttons,
# the gift key of the reply bar (the bar of a recorded clip is the compose screen's).
def paper_edge(bottom_line):
    def draw(c, w, h):
        c.fill(WHITE)
        c.fill(LINE, rect(0, 0, 1, h))
        c.fill(LINE, rect(w - 1, 0, w, h))
        if bottom_line == "line":
            c.fill(LINE, rect(12, h - 1, w - 12, h))
        elif bottom_line == "dot":
            c.fill(LINE, union(*(rect(x, h - 1, x + 2, h) for x in range(12, int(w) - 12, 5))))

    return draw


for name, bottom_line in {"mail_white.png": None, "mail_line.png": "line", "mail_dot.png": "dot"}.items():
    image(name, 320, 4)(paper_edge(bottom_line))


def mail_header(open_):
    def draw(c, w, h):
        c.fill(vertical(PAPER, WHITE, 0, h), rounded(0, 8, w, h + 8, 8, "tl tr"))
        c.fill(LINE, minus(rounded(0, 8, w, h + 8, 8, "tl tr"), rounded(1, 9, w - 1, h + 8, 7, "tl tr")))
        if open_:
            c.fill(LINE, rect(12, h - 1, w - 12, h))

    return draw


image("mail_header_open.png", 320, 53)(mail_header(True))
image("mail_header_close.png", 320, 53)(mail_header(False))


@image("mail_paper.png", 320, 26)
def _(c, w, h):
    c.fill(LINE, rounded(0, -8, w, 18, 8, "bl br"))
    c.fill(WHITE, rounded(1, -8, w - 1, 17, 7, "bl br"))
    c.fill(alpha(CHARCOAL, 0.08), rect(8, 18, w - 8, 20))


def expand_pill(plus):
    def draw(c, w, h):
        c.fill(PALE_ROSE, rounded(0, 0, w, h, 9.5))
        c.fill(PINK, rect(w - 16, 8.5, w - 8, 10.5))
        if plus:
            c.fill(PINK, rect(w - 13, 5.5, w - 11, 13.5))
        c.text(DARK_PINK, "Show" if plus else "Hide", 10, 9.5, 10.5, align="left")

    return draw


# The mail's header toggles: "+" while the mail is folded, "-" while it is open.
image("mail_-.png", 77, 19)(expand_pill(False))
image("mail_+.png", 77, 19)(expand_pill(True))
image("history_image.png", 30, 32)(button(WHITE, PAPER, LINE, 6))
image("more_list_buy", 69, 28)(button(BUTTON_ROSE, PINK, DARK_PINK, 6))


@image("mail_gift_btn", 37, 37)
def _(c, w, h):
    c.fill(PINK, circle(18.5, 18.5, 17))
    c.fill(WHITE, union(rect(11, 17, 26, 27), rect(10, 13, 27, 17)))
    c.fill(PINK, union(rect(17.8, 13, 19.2, 27), rect(10, 16.2, 27, 17.2)))
    c.fill(WHITE, union(ring(15.5, 10.5, 2.5, 1.2), ring(21.5, 10.5, 2.5, 1.2)))


def round_key(glyph):
    def draw(c, w, h):
        c.fill(GREY, ring(18.5, 18.5, 16, 1.5))
        c.fill(DARK_GREY, glyph(), (0, 0, w, h))

    return draw


INPUT_KEYS = {
    "voice.png": lambda: union(rounded(15, 9, 22, 21, 3.5), minus(ring(18.5, 18, 7, 1.5), rect(0, 0, 37, 18)),
                               rect(17.8, 25, 19.2, 29)),
    "write": lambda: union(stroke([(12, 25), (24, 13)], 3), polygon((10, 27.5), (11, 23), (14.5, 26.5))),
    "emotion": lambda: union(ring(18.5, 18.5, 9, 1.6), circle(15, 16, 1.4), circle(22, 16, 1.4),
                             minus(ring(18.5, 18.5, 5.5, 1.4), rect(0, 0, 37, 20))),
    "keyboard": lambda: union(minus(rounded(9, 12, 28, 25, 2), rounded(10.5, 13.5, 26.5, 23.5, 1)),
                              *(rect(12 + 3.5 * i, 15, 14 + 3.5 * i, 17) for i in range(4)),
                              *(rect(12 + 3.5 * i, 18.5, 14 + 3.5 * i, 20.5) for i in range(4)), rect(14, 22, 23, 23)),
    "add": lambda: union(rect(17.6, 10, 19.4, 27), rect(10, 17.6, 27, 19.4)),
}
for name, glyph in INPUT_KEYS.items():
    image(name, 37, 37)(round_key(glyph))


def face(eyes, mouth, extra=None, colour=YELLOW):
    """A built-in emoticon: a round face 24 x 24 with its eyes, mouth and an extra touch."""
    def draw(c, w, h):
        c.fill(colour, circle(12, 12, 11))
        c.fill(INK, eyes)
        c.fill(INK, mouth)
        if extra:
            c.fill(*extra)

    return draw


DOTS = union(circle(8.5, 10, 1.5), circle(15.5, 10, 1.5))
WINK = union(circle(8.5, 10, 1.5), stroke([(13.5, 10), (17.5, 10)], 1.3))
CLOSED = union(stroke([(6.5, 10.5), (8.5, 9), (10.5, 10.5)], 1.3), stroke([(13.5, 10.5), (15.5, 9), (17.5, 10.5)], 1.3))
SLEEPY = union(stroke([(6.5, 10), (10.5, 10)], 1.3), stroke([(13.5, 10), (17.5, 10)], 1.3))
WIDE = union(ring(8.5, 10, 2.4, 1.1), ring(15.5, 10, 2.4, 1.1), circle(8.5, 10, 0.9), circle(15.5, 10, 0.9))
CROSS = union(stroke([(7, 8.5), (10, 11.5)], 1.2), stroke([(10, 8.5), (7, 11.5)], 1.2),
              stroke([(14, 8.5), (17, 11.5)], 1.2), stroke([(17, 8.5), (14, 11.5)], 1.2))
SMILE = stroke([(7, 14.5), (9.5, 17), (14.5, 17), (17, 14.5)], 1.4)
GRIN = minus(ellipse(12, 15.5, 5.5, 3.5), rect(0, 0, 24, 15))
FROWN = stroke([(7.5, 18), (9.5, 15.8), (14.5, 15.8), (16.5, 18)], 1.4)
FLAT = stroke([(8, 16.5), (16, 16.5)], 1.4)
OPEN = ellipse(12, 16.5, 2.6, 3)
SMALL_O = ring(12, 16.5, 1.8, 1)
WAVY = stroke([(7, 16.5), (9, 15.5), (11, 17), (13, 15.5), (15, 17), (17, 16)], 1.2)
TONGUE = ((236, 90, 110, 255), ellipse(13, 18.5, 2.4, 2.2))
TEAR = (SKY, union(ellipse(7.5, 15, 1.5, 2.5), polygon((6.2, 14), (7.5, 11), (8.8, 14))))
BLUSH = (alpha((240, 100, 120, 255), 0.6), union(ellipse(5.5, 14, 2, 1.2), ellipse(18.5, 14, 2, 1.2)))
SHADES = (INK, union(rounded(5, 8, 11, 12.5, 1.5), rounded(13, 8, 19, 12.5, 1.5), rect(10, 9, 14, 10)))
SWEAT = (SKY, union(ellipse(19, 6, 1.6, 2.4), polygon((17.6, 5.2), (19, 2), (20.4, 5.2))))
HEART_EYES = union(heart(8.5, 10, 5.5), heart(15.5, 10, 5.5))
ANGRY_BROWS = (INK, union(stroke([(6, 6.5), (10, 8)], 1.2), stroke([(18, 6.5), (14, 8)], 1.2)))
ZZZ = (SKY, stroke([(17, 3), (21, 3), (17, 7), (21, 7)], 1))
RED = (238, 96, 84, 255)
GREENISH = (170, 214, 120, 255)

FACES = [
    ("smile", face(DOTS, SMILE)), ("grin", face(DOTS, GRIN)), ("laugh", face(CLOSED, GRIN)),
    ("wink", face(WINK, SMILE)), ("blush", face(CLOSED, SMILE, BLUSH)), ("love", face(HEART_EYES, SMILE)),
    ("kiss", face(CLOSED, SMALL_O, BLUSH)), ("cool", face(rect(0, 0, 0, 0), SMILE, SHADES)), ("cry", face(CLOSED, FROWN, TEAR)),
    ("sad", face(DOTS, FROWN)), ("angry", face(DOTS, FROWN, ANGRY_BROWS, RED)), ("surprised", face(WIDE, OPEN)),
    ("sleepy", face(SLEEPY, FLAT, ZZZ)), ("shy", face(SLEEPY, SMALL_O, BLUSH)), ("tongue", face(DOTS, SMILE, TONGUE)),
    ("think", face(DOTS, stroke([(9, 17), (16, 15.5)], 1.4))), ("confused", face(DOTS, WAVY)), ("scared", face(WIDE, WAVY)),
    ("sick", face(SLEEPY, WAVY, None, GREENISH)), ("sweat", face(DOTS, FLAT, SWEAT)), ("yawn", face(SLEEPY, OPEN)),
    ("silly", face(CROSS, SMILE, TONGUE)), ("proud", face(CLOSED, FLAT)), ("speechless", face(DOTS, rect(0, 0, 0, 0))),
]
SIGNS = [
    ("heart", lambda: ((228, 35, 81, 255), heart(12, 12, 20))),
    ("broken heart", lambda: ((228, 35, 81, 255), minus(heart(12, 12, 20), stroke([(12, 5), (10, 10), (14, 13), (12, 20)], 1.6)))),
    ("rose", lambda: ((228, 35, 81, 255), union(circle(12, 8, 5.5), ring(12, 8, 7, 1), polygon((11, 13), (13, 13), (12.8, 22), (11.2, 22))))),
    ("gift", lambda: (ORANGE, union(rect(4, 10, 20, 21), rect(3, 7, 21, 10), ring(9, 5, 2.5, 1.3), ring(15, 5, 2.5, 1.3)))),
    ("sun", lambda: (GOLD, union(circle(12, 12, 5.5), *(stroke([(12 + 7 * math.cos(a), 12 + 7 * math.sin(a)),
                                                                (12 + 10 * math.cos(a), 12 + 10 * math.sin(a))], 1.6)
                                                        for a in [i * math.pi / 4 for i in range(8)])))),
    ("moon", lambda: (GOLD, minus(circle(12, 12, 9), circle(16, 9, 8)))),
    ("star", lambda: (GOLD, star(12, 12.5, 11, 4.6))),
    ("thumbs up", lambda: (YELLOW, union(rounded(4, 10, 9, 21, 1.5), rounded(10, 10, 20, 21, 3), polygon((10, 11), (13, 2.5), (16, 4), (15, 11))))),
    ("thumbs down", lambda: (YELLOW, union(rounded(4, 3, 9, 14, 1.5), rounded(10, 3, 20, 14, 3), polygon((10, 13), (13, 21.5), (16, 20), (15, 13))))),
    ("ok", lambda: (GREEN, minus(circle(12, 12, 10), check_mark(7, 7, 10, 2.4)))),
    ("clap", lambda: (YELLOW, union(rounded(5, 5, 12, 20, 3), rounded(12, 4, 19, 19, 3)))),
    ("hug", lambda: (ROSE, union(circle(8, 12, 6), circle(16, 12, 6)))),
    ("coffee", lambda: ((150, 100, 60, 255), union(rounded(4, 8, 16, 20, 2), ring(17, 13, 3.5, 1.4)))),
    ("cake", lambda: (ROSE, union(rect(4, 12, 20, 20), rect(11, 5, 13, 11), circle(12, 4, 1.5)))),
    ("music", lambda: (SKY, union(circle(7, 18, 3), circle(17, 16, 3), rect(9, 4, 10.5, 18), rect(19, 2, 20.5, 16),
                                   polygon((9, 4), (20.5, 2), (20.5, 5), (9, 7))))),
    ("bye", lambda: (YELLOW, union(rounded(7, 8, 17, 21, 3), *(rounded(7 + 2.6 * i, 2, 9 + 2.6 * i, 10, 1) for i in range(4))))),
]
for number, (name, draw) in enumerate(FACES, 1):
    image(f"{number:03d}", 24, 24)(draw)
for number, (name, sign) in enumerate(SIGNS, len(FACES) + 1):
    image(f"{number:03d}", 24, 24)(lambda c, w, h, sign=sign: c.fill(*sign()))
EMOTICON_NAMES = [name for name, _ in FACES + SIGNS]


@image("Download-Portrait~ipad", 768, 1024, scale=1)
def _(c, w, h):
    c.gradient(PALE_ROSE, ROSE)
    c.fill(PINK, bird(284, 280, 200), (284, 280, 484, 480))
    c.text(PINK, "Zelmora for your tablet", w / 2, 610, 44)
    c.text(DARK_GREY, "Meet people on the larger screen:", w / 2, 680, 26, bold=False)
    c.text(DARK_GREY, "the tablet edition is in the store.", w / 2, 718, 26, bold=False)
    # Where the prompt's two buttons and its close corner lie.
    for x, caption in ((95, "Download"), (432, "Not now")):
        c.fill(alpha(WHITE, 0.85), rounded(x, 859, x + 264, 925, 12), (x, 859, x + 264, 925))
        c.text(PINK, caption, x + 132, 892, 28)
    c.fill(alpha(WHITE, 0.85), circle(715.5, 37.5, 18))
    c.fill(PINK, union(stroke(((707, 29), (724, 46)), 4), stroke(((724, 29), (707, 46)), 4)))


HELP_CAPTIONS = {1: ("Meet people nearby", "Members near you who want", "what you want"),
                 2: ("Say hi, then chat", "A greeting starts", "the conversation")}


def help_page(number, height):
    """Drawn in pixels: the page fills the screen at twice its points."""
    def draw(c, w, h):
        c.fill(vertical(PALE_ROSE, ROSE, 0, h))
        c.fill(WHITE, rounded(80, 160, w - 80, h - 240, 48))
        c.fill(PINK, bird(200, 260, 240))
        title, *lines = HELP_CAPTIONS[number]
        top = min(580, h - 240 - 200)  # The short screen's card is shorter.
        c.text(PINK, title, w / 2, top, 40)
        for i, line in enumerate(lines):
            c.text(DARK_GREY, line, w / 2, top + 70 + 42 * i, 28, bold=False)
        for i in range(2):
            c.fill(PINK if i == number - 1 else LINE, circle(w / 2 - 40 + 80 * i, h - 140, 20))

    return draw


# The voice recording overlay: its board, the input level as a microphone with one to five bars lit,
# the waste bin of the release-to-cancel state, and the seconds bar.
image("recording_bg", 239, 262)(lambda c, w, h: c.fill(alpha(CHARCOAL, 0.85), rounded(0, 0, w, h, 12)))

MICROPHONE = union(rounded(10, 10, 32, 58, 11),
                   stroke([(5, 40), (7, 52), (13, 60), (21, 63), (29, 60), (35, 52), (37, 40)], 3),
                   stroke([(21, 63), (21, 76)], 3), stroke([(12, 77), (30, 77)], 3))


def recording_level(lit):
    def draw(c, w, h):
        c.fill(WHITE, MICROPHONE, (0, 0, 40, 80))
        for bar in range(5):
            top = 70 - bar * 13
            c.fill(WHITE if bar < lit else alpha(WHITE, 0.25), rounded(44, top, 52 + bar * 3.5, top + 9, 2))

    return draw


for level in range(1, 6):
    image(f"recording_0{level}", 70, 110)(recording_level(level))


@image("recording_00", 70, 110)
def _(c, w, h):
    bin_colour = (235, 80, 80, 255)
    c.fill(bin_colour, union(rounded(27, 14, 43, 22, 2), rect(10, 22, 60, 28)))
    c.fill(bin_colour, minus(rounded(15, 32, 55, 92, 4), union(*(rect(x, 40, x + 3, 84) for x in (24, 33.5, 43)))))


image("chat_progress", 10, 10)(lambda c, w, h: c.fill(PINK, rounded(0, 0, w, h, 5)))
image("chat_progress_bg", 10, 10)(lambda c, w, h: c.fill(alpha(WHITE, 0.3), rounded(0, 0, w, h, 5)))


# The made-up chat partners of the conversation list: the member notices and the customer service.
@image("chat_notify", 55, 55)
def _(c, w, h):
    c.fill(ORANGE, rounded(0, 0, w, h, 8))
    c.fill(WHITE, union(ellipse(27.5, 24, 11, 12), rect(16.5, 24, 38.5, 36), rounded(12, 34, 43, 39, 2.5)))
    c.fill(WHITE, circle(27.5, 42, 3.5))


@image("chat_service", 55, 55)
def _(c, w, h):
    c.fill(SKY, rounded(0, 0, w, h, 8))
    c.fill(WHITE, union(rounded(11, 13, 44, 36, 7), polygon((18, 35), (18, 44), (27, 35))))
    c.fill(SKY, union(circle(19.5, 24.5, 2.5), circle(27.5, 24.5, 2.5), circle(35.5, 24.5, 2.5)))


# The filter step's buttons: a cross to leave, a tick to keep the picture.
@image("filter_cancle", 37, 37)
def _(c, w, h):
    c.fill(alpha(WHITE, 0.85), ring(w / 2, h / 2, 17, 2))
    c.fill(WHITE, union(stroke([(12, 12), (25, 25)], 2.5), stroke([(25, 12), (12, 25)], 2.5)))


@image("filter_sure", 37, 37)
def _(c, w, h):
    c.fill(PINK, circle(w / 2, h / 2, 18))
    c.fill(WHITE, check_mark(10, 11, 17, 3))


# Sharing: the messenger sheet's two buttons, the post dialog's panel, buttons and clear marks, the
# recommended applications' row line and icon placeholder, and the launch picture a microblog post
# of the application carries.
@image("weixinIcon", 57, 57)
def _(c, w, h):
    c.fill(GREEN, rounded(0, 0, w, h, 12))
    c.fill(WHITE, union(ellipse(24, 25, 14, 11.5), polygon((15, 31), (13, 40), (22, 34))))
    c.fill(WHITE, union(ellipse(36, 34, 11, 9), polygon((42, 39), (45, 46), (38, 41))))


@image("weixinfriend", 57, 57)
def _(c, w, h):
    c.fill(WHITE, rounded(0, 0, w, h, 12))
    for i, colour in enumerate((GREEN, GOLD, SKY, PINK)):
        a = i * math.pi / 2
        c.fill(colour, circle(28.5 + 9 * math.cos(a), 28.5 + 9 * math.sin(a), 9))
    c.fill(WHITE, circle(28.5, 28.5, 6))


image("bg_t", 288, 335)(lambda c, w, h: c.fill(alpha(CHARCOAL, 0.95), rounded(0, 0, w, h, 10)))
image("bg_land", 448, 280)(lambda c, w, h: c.fill(alpha(CHARCOAL, 0.95), rounded(0, 0, w, h, 10)))
image("btn", 48, 30)(lambda c, w, h: c.fill(PINK, rounded(0, 0, w, h, 5)))


@image("delete", 30, 30)
def _(c, w, h):
    c.fill(GREY, circle(15, 15, 9))
    c.fill(WHITE, union(stroke([(11, 11), (19, 19)], 2), stroke([(19, 11), (11, 19)], 2)))


@image("close", 30, 30)
def _(c, w, h):
    c.fill(CHARCOAL, circle(15, 15, 12))
    c.fill(WHITE, union(stroke([(10, 10), (20, 20)], 2.4), stroke([(20, 10), (10, 20)], 2.4)))


image("app_line", 320, 50)(lambda c, w, h: c.fill(LINE, rect(0, h - 1, w, h)))


@image("app_app", 36, 36)
def _(c, w, h):
    c.fill(PALE_ROSE, rounded(0, 0, w, h, 7))
    c.fill(ROSE, union(rounded(9, 9, 27, 27, 3)))


@image("Default", 320, 480)
def _(c, w, h):
    c.fill(PINK, rect(0, 0, w, h))
    c.fill(WHITE, heart(160, 220, 90))


# The mail compose screen: its header and foot, the stamp toggle, the action icons, the clip bar
# and the marker laid over the text while a clip is attached.
MAUVE = (174, 90, 117, 255)
FOOT = (236, 232, 226, 255)

image("mail_write_3_bg", 320, 44)(lambda c, w, h: (c.fill(vertical(PAPER, FOOT, 0, h)), c.fill(LINE, rect(0, h - 1, w, h))))
image("mail_write_action_bg", 320, 44)(lambda c, w, h: (c.fill(vertical(WHITE, PAPER, 0, h)), c.fill(LINE, rect(0, 0, w, 1))))
image("mail_write_3_chat_bg", 320, 44)(lambda c, w, h: (c.fill(vertical(PAPER, FOOT, 0, h)), c.fill(LINE, rect(0, 0, w, 1))))


def stamp(fill, border, checked):
    def draw(c, w, h):
        c.fill(border, rounded(9, 9, 35, 35, 3))
        c.fill(fill, rounded(11, 11, 33, 33, 2))
        if checked:
            c.fill(WHITE, check_mark(14, 14, 16, 3))
        else:
            c.fill(border, heart(22, 22, 12))

    return draw


image("mail_write_2_stamp", 44, 44)(stamp(WHITE, GREY, False))
image("mail_write_3_stamp_checked", 44, 44)(stamp(PINK, DARK_PINK, True))

MAIL_ACTIONS = {
    "mail_write_action_voice": lambda: union(rounded(9, 3, 15, 14, 3), minus(ring(12, 12, 6, 1.4), rect(0, 0, 24, 12)),
                                             rect(11.3, 18, 12.7, 21)),
    "mail_write_action_add": lambda: union(rect(11, 4, 13, 20), rect(4, 11, 20, 13)),
    "mail_write_action_temple": lambda: union(*(rect(4, y, 20, y + 2) for y in (5, 11, 17))),
    "mail_write_action_example": lambda: union(rounded(3, 4, 21, 16, 4), polygon((7, 15), (12, 15), (7, 21))),
}
for name, glyph in MAIL_ACTIONS.items():
    image(name, 24, 24)(lambda c, w, h, glyph=glyph: c.fill(MAUVE, glyph()))

image("mail_write_3_play_bg", 90, 41)(lambda c, w, h: (c.fill(ROSE, rounded(0, 0, w, h, 8)),
                                                       c.fill(PALE_ROSE, rounded(1, 1, w - 1, h - 1, 7))))


@image("mail_write_3_voice_info", 94, 20)
def _(c, w, h):
    c.fill(PALE_ROSE, rounded(0, 0, w, h, 6))
    c.fill(MAUVE, union(rounded(8, 4, 12, 11, 2), rect(9.4, 13, 10.6, 16)))
    c.fill(MAUVE, union(*(rect(18 + 6 * i, 10 - i % 3 * 2, 21 + 6 * i, 10 + i % 3 * 2 + 1) for i in range(11))))


# The phrase and template lists: ruled paper.
@image("quick_send_bg", 320, 416)
def _(c, w, h):
    c.fill(vertical(WHITE, PAPER, 0, h))
    for y in range(50, 416, 35):
        c.fill(alpha(LINE, 0.7), rect(12, y, w - 12, y + 1))


# The page after a sent mail: a smiling face by the confirmation and the card behind each row.
@image("recommend_Face", 30, 30)
def _(c, w, h):
    c.fill(GOLD, circle(15, 15, 14))
    c.fill(CHARCOAL, union(circle(10.5, 12, 1.8), circle(19.5, 12, 1.8), minus(ring(15, 15, 8, 1.6), rect(0, 0, 30, 17))))


image("recommend_cellBg", 300, 166)(lambda c, w, h: (c.fill(LINE, rounded(0, 0, w, h, 6)),
                                                     c.fill(WHITE, rounded(1, 1, w - 1, h - 1, 5))))

# The member map: member pins (a frame the avatar is drawn into, standing on its point), the own
# position, a dropped pin, the tool bar's buttons and the right-edge buttons.
def map_pin(colour):
    def draw(c, w, h):
        c.fill(colour, union(rounded(0, 0, w, 65, 8), polygon((w / 2 - 8, 64), (w / 2 + 8, 64), (w / 2, h))))
        c.fill(WHITE, rounded(4, 4, w - 4, 61, 6))
    return draw


image("map_man", 65, 75)(map_pin(SKY))
image("map_woman", 65, 75)(map_pin(PINK))


@image("map_me_new", 22, 22)
def _(c, w, h):
    c.fill(alpha(SKY, 0.3), circle(11, 11, 11))
    c.fill(WHITE, circle(11, 11, 6))
    c.fill(SKY, circle(11, 11, 4.5))


@image("map_pin_green", 16, 38)
def _(c, w, h):
    c.fill(DARK_GREY, rect(7, 12, 9, h))
    c.fill(GREEN, circle(8, 8, 7.5))
    c.fill(alpha(WHITE, 0.6), circle(6, 6, 2.5))


for state, colour in (("normal", DARK_GREY), ("highlighted", CHARCOAL)):
    image(f"map_return_{state}", 29, 26)(
        lambda c, w, h, colour=colour: (c.fill(colour, rounded(0, 0, w, h, 5)),
                                        c.fill(WHITE, union(ring(14.5, 13, 7, 2), rect(13.5, 2, 15.5, 24), rect(3, 12, 26, 14)))))
    image(f"map_button_{state}", 76, 26)(lambda c, w, h, colour=colour: c.fill(colour, rounded(0, 0, w, h, 5)))


@image("map_myloc", 50, 50)
def _(c, w, h):
    c.fill(alpha(WHITE, 0.95), rounded(0, 0, w, h, 8))
    c.fill(SKY, union(ring(25, 25, 11, 3), circle(25, 25, 4), rect(24, 6, 26, 14), rect(24, 36, 26, 44),
                      rect(6, 24, 14, 26), rect(36, 24, 44, 26)))


@image("map_fresh", 50, 50)
def _(c, w, h):
    c.fill(alpha(WHITE, 0.95), rounded(0, 0, w, h, 8))
    c.fill(SKY, union(minus(ring(25, 25, 12, 3), rect(25, 10, 40, 25)), polygon((25, 7), (33, 13), (25, 19))))


@image("search_no_result", 150, 150)
def _(c, w, h):
    c.fill(PALE_ROSE, circle(75, 75, 70))
    c.fill(ROSE, magnifier(68, 68, 30, 8))


# The shake screen: sky and cloud, the hand with the phone in two positions and the small position
# mark (the card's photo frame is the profile's).
@image("shake_bg_ios6", 320, 480)
def _(c, w, h):
    c.gradient((92, 170, 235, 255), (200, 232, 250, 255))


@image("shake_cloud_ios6", 320, 163)
def _(c, w, h):
    c.fill(WHITE, union(ellipse(60, 120, 90, 50), ellipse(170, 100, 80, 60), ellipse(280, 125, 90, 45), rect(0, 125, w, h)))


def shake_phone(tilt):
    def draw(c, w, h):
        cx, cy = 116, 95
        a = math.radians(tilt)

        def turned(x, y):
            dx, dy = x - cx, y - cy
            return cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a)

        corners = [turned(x, y) for x, y in ((86, 30), (146, 30), (146, 160), (86, 160))]
        screen = [turned(x, y) for x, y in ((92, 44), (140, 44), (140, 140), (92, 140))]
        c.fill(CHARCOAL, polygon(*corners))
        c.fill(SKY, polygon(*screen))
        for side in (-1, 1):
            x = cx + side * (52 + 8 * abs(tilt) / 15)
            c.fill(alpha(WHITE, 0.9), union(stroke([(x, 70), (x + side * 10, 95), (x, 120)], 3)))
    return draw


image("ShakeStatus1", 232, 190)(shake_phone(-12))
image("ShakeStatus2", 232, 190)(shake_phone(12))


@image("userinfo_location_online.png", 18, 18)
def _(c, w, h):
    c.fill(GREEN, union(circle(9, 7, 6), polygon((4, 10), (14, 10), (9, 17))))
    c.fill(WHITE, circle(9, 7, 2.5))


# The activity feed of followed members: the row card, the picture frames, the bubble of changed
# fields, and the icons of services, features, birthdays and state changes.
image("more_focus_activitycellbg", 80, 16)(lambda c, w, h: (c.fill(LINE, rect(0, h - 1, w, h)),
                                                           c.fill(WHITE, rect(0, 0, w, h - 1))))
image("more_focus_infoBg.png", 12, 12)(lambda c, w, h: (c.fill(LINE, rounded(0, 0, w, h, 4)),
                                                        c.fill(PAPER, rounded(1, 1, w - 1, h - 1, 3))))
# The stand-in silhouette keeps inside the frame's 2-point border, where a photo laid on the frame
# covers it: its shoulders drawn over the border showed below every photo.
image("photo_bg_120", 59, 71)(lambda c, w, h: (c.fill(LINE, rect(0, 0, w, h)), c.fill(PAPER, rect(2, 2, w - 2, h - 2)),
                                               c.fill(GREY, union(circle(29.5, 28, 9), ellipse(29.5, 58, 18, 12)),
                                                      (2, 2, w - 2, h - 2))))
image("no_photo_list", 190, 25)(lambda c, w, h: (c.fill(PAPER, rounded(0, 0, w, h, 6)),
                                                 c.text(GREY, "No photos yet", w / 2, h / 2, 12, bold=False)))


@image("more_birthday", 30, 30)
def _(c, w, h):
    c.fill(ROSE, rounded(4, 14, 26, 28, 3))
    c.fill(WHITE, rect(4, 19, 26, 21))
    c.fill(GOLD, union(rect(14, 6, 16, 14), ellipse(15, 4, 2, 3)))


def purchase_icon(colour, glyph):
    def draw(c, w, h):
        c.fill(colour, circle(w / 2, h / 2, w / 2))
        c.fill(WHITE, glyph)
    return draw


image("purchase_diamond", 40, 40)(purchase_icon(SKY, polygon((12, 16), (16, 11), (24, 11), (28, 16), (20, 29))))
image("purchase_mailread", 40, 40)(purchase_icon(GREEN, envelope(10, 13, 20, 14, 1.5)))
image("purchase_mailsend", 40, 40)(purchase_icon(ORANGE, union(envelope(9, 13, 18, 13, 1.5),
                                                               polygon((27, 20), (32, 24), (27, 28)))))
image("square_shake", 64, 64)(purchase_icon(SKY, union(rounded(24, 14, 40, 50, 3), stroke([(16, 24), (12, 32), (16, 40)], 2),
                                                       stroke([(48, 24), (52, 32), (48, 40)], 2))))
image("square_qlove", 64, 64)(purchase_icon(PINK, heart(32, 33, 26)))
image("square_intimate", 64, 64)(purchase_icon(ROSE, union(circle(24, 26, 7), circle(40, 26, 7),
                                                           ellipse(24, 44, 11, 8), ellipse(40, 44, 11, 8))))
image("map_square", 64, 64)(purchase_icon(GREEN, union(circle(32, 27, 10), polygon((24, 31), (40, 31), (32, 48)))))
image("more_activity_nearby", 24, 24)(purchase_icon(SKY, union(ring(12, 12, 7, 2), circle(12, 12, 2.5))))
image("more_activity_locationchang", 24, 24)(purchase_icon(ORANGE, union(circle(12, 10, 5), polygon((8, 12), (16, 12), (12, 20)))))
image("more_activity_alwayslogin", 24, 24)(purchase_icon(GREEN, check_mark(6, 7, 12, 2.5)))
image("more_gift_sendmail", 45, 55)(lambda c, w, h: c.fill(ROSE, envelope(12, 20, 22, 16, 1.5)))
# The contact and conversation rows: the "chat with me" mark, where a member is online from (a phone
# or a computer, grey while offline), the unread badge, the preview icons of voice, picture and gift
# messages, and the row background; the contacts menu's two own icons and its "new" mark; the
# complaint form's header; the empty contacts list.
@image("chatwithme", 63, 21)
def _(c, w, h):
    c.fill(PINK, rounded(0, 0, w, h, 10.5))
    c.fill(WHITE, union(rounded(9, 5.5, 23, 14, 3), polygon((11, 13), (11, 17.5), (16, 13))))
    c.text(WHITE, "Chat", 44, 10.5, 11)


def phone_glyph(colour):
    return lambda c, w, h: (c.fill(colour, rounded(3, 0.5, 9, 11.5, 1.5)), c.fill(WHITE, rect(4, 2, 8, 9)))


def computer_glyph(colour):
    return lambda c, w, h: (c.fill(colour, union(rounded(0.5, 1, 11.5, 8.5, 1), rect(5, 8.5, 7, 10), rect(3, 10, 9, 11.5))),
                            c.fill(WHITE, rect(1.8, 2.3, 10.2, 7.2)))


for name, draw in {"mobile": phone_glyph(GREEN), "mobile_gray": phone_glyph(GREY), "pc": computer_glyph(GREEN),
                   "pc_gray": computer_glyph(GREY)}.items():
    image(name, 12, 12)(draw)

image("red_circle", 16, 16)(lambda c, w, h: c.fill((230, 40, 40, 255), circle(8, 8, 8)))


@image("play_btn_s", 21, 21)
def _(c, w, h):
    c.fill(SKY, circle(10.5, 10.5, 9))
    c.fill(WHITE, polygon((8, 6), (15, 10.5), (8, 15)))


@image("chat_image_s", 21, 21)
def _(c, w, h):
    c.fill(GREEN, rounded(2, 4, 19, 17, 2))
    c.fill(WHITE, rect(3.5, 5.5, 17.5, 15.5))
    c.fill(GREEN, union(polygon((4, 15), (9, 9), (13, 15)), polygon((10, 15), (14, 11), (17, 15)), circle(14, 8, 1.5)))


@image("chat_gift_sm", 21, 21)
def _(c, w, h):
    c.fill(ORANGE, union(rect(4, 9, 17, 18), rect(3, 6, 18, 9), ring(8, 4.5, 2.2, 1.1), ring(13, 4.5, 2.2, 1.1)))
    c.fill(WHITE, union(rect(9.8, 6, 11.2, 18), rect(3, 8, 18, 9)))


@image("more_friends", 22, 22)
def _(c, w, h):
    c.fill(PINK, union(circle(8, 7, 4), rounded(1, 12, 15, 20, 5)))
    c.fill(ROSE, union(circle(15, 8, 3.5), rounded(11, 13, 21, 20, 4)))


@image("more_contacts", 22, 22)
def _(c, w, h):
    c.fill(SKY, rounded(3, 1, 19, 21, 2))
    c.fill(WHITE, union(circle(11, 8, 3), rounded(6, 12, 16, 17, 3)))


@image("more_new", 27, 14)
def _(c, w, h):
    c.fill((230, 40, 40, 255), rounded(0, 0, w, h, 7))
    c.fill(WHITE, union(circle(8, 7, 1.6), circle(13.5, 7, 1.6), circle(19, 7, 1.6)))


# The report header tiles it as a pattern and the profile headers stretch it over their bounds, so
# it is a header's width of the dotted paper, whole periods of the dots on every side: tiled it has
# no seam, and stretched to a header its dots stay dots rather than one blurred blot.
@image("userinfo_head_bg", 320, 64)
def _(c, w, h):
    c.fill(PALE_ROSE)
    c.fill(alpha(ROSE, 0.25), union(*(circle(x + 8, y + 8, 1.5) for x in range(0, w, 16) for y in range(0, h, 16))))


image("userinfo_avatar_bg", 49, 49)(lambda c, w, h: (c.fill(LINE, rounded(0, 0, w, h, 4)),
                                                     c.fill(WHITE, rounded(1, 1, w - 1, h - 1, 3))))


@image("chat_unread_cell_bg", 40, 40)
def _(c, w, h):
    c.fill(WHITE)
    c.fill(LINE, rect(0, h - 1, w, h))


@image("no_friends", 150, 150)
def _(c, w, h):
    c.fill(PALE_ROSE, circle(75, 75, 70))
    c.fill(ROSE, union(circle(60, 58, 15), rounded(35, 78, 85, 110, 16)))
    c.fill(PINK, union(circle(95, 64, 12), rounded(76, 82, 116, 108, 13)))


# The square: the hub's tiles (a tinted card with a glyph in its upper part, the caption goes
# under it), the banner's two slides (a glyph on the left, the texts sit on the right), the new
# badge, and the photo broadcasts' chat button (their rows lie on the activity feed's card).
def square_tile(tint, glyph):
    def draw(c, w, h):
        c.gradient(mix(tint, WHITE, 0.75), mix(tint, WHITE, 0.45))
        c.fill(tint, glyph, (40, 6, 101, 66))
    return draw


SQUARE_TILES = {
    "square_cupid_icon": (PINK, union(heart(70, 36, 44), stroke([(46, 58), (96, 14)], 3))),
    "square_map_icon": (SKY, union(minus(circle(70, 28, 18), circle(70, 28, 7)), polygon((54, 36), (86, 36), (70, 62)))),
    "square_near_icon": (GREEN, union(circle(62, 22, 9), rounded(50, 34, 74, 60, 8), circle(84, 30, 7), rounded(75, 40, 94, 60, 6))),
    "square_intimate_icon": (ORANGE, union(ring(70, 36, 26, 3), ring(70, 36, 15, 3), circle(70, 36, 5))),
    "square_together_icon": (ROSE, union(heart(58, 36, 32), heart(84, 36, 32))),
    "square_meet_icon": (DARK_PINK, union(rounded(48, 12, 80, 58, 5), rounded(62, 8, 94, 54, 5))),
    "square_findfate_icon": (GOLD, union(star(70, 36, 28, 12))),
    "square_shake_icon": (CHARCOAL, union(rounded(58, 8, 82, 62, 4), stroke([(48, 24), (42, 36), (48, 48)], 2.5),
                                          stroke([(92, 24), (98, 36), (92, 48)], 2.5))),
    "square_wholookme_icon": (SKY, union(minus(ellipse(70, 36, 26, 16), circle(70, 36, 9)), circle(70, 36, 5))),
    "square_impress_icon": (GREEN, union(rounded(46, 12, 94, 46, 8), polygon((56, 44), (68, 44), (56, 58)))),
}
for name, (tint, glyph) in SQUARE_TILES.items():
    image(name, 141, 96)(square_tile(tint, glyph))


# The other square hub's rows (square.plist) draw their picture into a 63-point square: the tile's
# glyph on the tile's tint, square, with rounded corners ("square_map_icon" gives "square_map_row").
def square_row(tint, glyph):
    def draw(c, w, h):
        c.fill(vertical(mix(tint, WHITE, 0.75), mix(tint, WHITE, 0.45), 0, h), rounded(0, 0, w, h, 8))
        ctx = c.ctx
        ctx.save()
        # The tile's glyph lies in its box (40, 6, 101, 66); here it is centred, three quarters as big.
        ctx.translate(w / 2, h / 2)
        ctx.scale(0.75, 0.75)
        ctx.translate(-70.5, -36)
        c.fill(tint, glyph)
        ctx.restore()
    return draw


for name, (tint, glyph) in SQUARE_TILES.items():
    if name != "square_findfate_icon" and name != "square_together_icon":
        image(name.replace("_icon", "_row"), 63, 63)(square_row(tint, glyph))


@image("square_face_icon", 320, 97)
def _(c, w, h):
    c.gradient(PALE_ROSE, WHITE)
    c.fill(ROSE, union(circle(70, 46, 32)), (30, 6, 110, 86))
    c.fill(WHITE, union(circle(58, 40, 4), circle(82, 40, 4), minus(circle(70, 52, 14), rect(40, 30, 100, 54))), (30, 6, 110, 86))


@image("square_broadcast_icon", 320, 97)
def _(c, w, h):
    c.gradient((255, 240, 228, 255), WHITE)
    c.fill(ORANGE, union(rounded(36, 24, 104, 76, 8), rect(56, 18, 84, 26)), (30, 10, 110, 86))
    c.fill(WHITE, union(ring(70, 50, 17, 4), circle(70, 50, 7)), (30, 10, 110, 86))


@image("square_new", 50, 43)
def _(c, w, h):
    c.fill(PINK, polygon((0, 0), (34, 0), (0, 30)))
    c.fill(WHITE, union(stroke([(5, 14), (8, 6), (11, 12), (14, 4)], 1.6)), (0, 0, 20, 20))


@image("square_chat", 50, 50)
def _(c, w, h):
    c.fill(PINK, union(rounded(7, 9, 43, 35, 9), polygon((14, 33), (24, 33), (12, 43))))
    c.fill(WHITE, union(circle(17, 22, 2.5), circle(25, 22, 2.5), circle(33, 22, 2.5)), (10, 15, 40, 30))


# The daily fate search: its backgrounds, the circling search icon, the found and the broken heart,
# and the hint picture of the fate pages.
@image("more_findfate_serBg", 320, 480)
def _(c, w, h):
    c.gradient(PALE_ROSE, WHITE)


@image("more_findfate_fateBg", 320, 480)
def _(c, w, h):
    c.gradient(ROSE, PALE_ROSE)


@image("more_findfate_serIcon", 72, 73)
def _(c, w, h):
    c.fill(alpha(WHITE, 0.9), circle(36, 36, 34))
    c.fill(PINK, magnifier(32, 32, 18, 5))


@image("more_findfate_heart", 91, 79)
def _(c, w, h):
    c.fill(PINK, heart(45.5, 40, 76))
    c.fill(alpha(WHITE, 0.5), heart(30, 26, 16))


@image("more_intimate_hurtHeart", 68, 59)
def _(c, w, h):
    c.fill(GREY, minus(heart(34, 30, 56), polygon((30, 0), (38, 0), (30, 24), (40, 36), (33, 59), (29, 59), (34, 37), (25, 25))))


@image("more_findfate_hintBg", 297, 140)
def _(c, w, h):
    c.fill(PALE_ROSE, rounded(0, 0, w, h, 12))
    c.fill(ROSE, heart(70, 70, 60))


# The failed search's hint: the hint picture's card with the heart broken; the hint text stands in the
# right half, from a third of the height down.
@image("more_findfate_fail", 297, 140)
def _(c, w, h):
    c.fill(PALE_ROSE, rounded(0, 0, w, h, 12))
    crack = polygon((66, 30), (74, 30), (66, 58), (78, 74), (70, 106), (66, 106), (71, 75), (59, 60))
    c.fill(ROSE, minus(heart(70, 70, 60), crack))


@image("more_findfate_recommen", 50, 43)
def _(c, w, h):
    c.fill(PINK, union(rounded(0, 8, 44, 30, 6), polygon((44, 14), (50, 19), (44, 24))))
    c.fill(WHITE, heart(20, 19, 16))


# The face entry's two pages, in the short (960) and the tall (1136) cut: a star over the star-face
# page, two hearts over the couple-face page.
def face_page(height, couple):
    def draw(c, w, h):
        c.gradient(PALE_ROSE, PAPER)
        if couple:
            c.fill(ROSE, heart(130, height * 0.3, 90))
            c.fill(PINK, heart(190, height * 0.3 + 10, 90))
        else:
            c.fill(GOLD, polygon(*[(160 + (60 if i % 2 == 0 else 26) * math.sin(i * math.pi / 5),
                                    height * 0.3 - (60 if i % 2 == 0 else 26) * math.cos(i * math.pi / 5))
                                   for i in range(10)]))
    return draw


for cut, page_height in ((960, 360), (1136, 420)):
    image(f"square_starface{cut}", 320, page_height)(face_page(page_height, False))
    image(f"square_coples{cut}", 320, page_height)(face_page(page_height, True))


# Meet: the backgrounds, the card frame, the countdown badge, the answer buttons and the digits of
# the next-chance countdown (seven segments).
@image("more_meet_bg", 320, 480)
def _(c, w, h):
    c.gradient(PALE_ROSE, (250, 200, 212, 255))


@image("more_meet_expirebg", 320, 480)
def _(c, w, h):
    c.gradient((253, 244, 232, 255), (242, 218, 190, 255))
    c.fill(alpha(WHITE, 0.85), rounded(48, 204, 272, 252, 10), (48, 204, 272, 252))


@image("more_meet_bolder", 123, 150)
def _(c, w, h):
    c.fill(LINE, rounded(0, 0, w, h, 6))
    c.fill(WHITE, rounded(1.5, 1.5, w - 1.5, h - 1.5, 5))


@image("more_meet_timebg", 48, 48)
def _(c, w, h):
    c.fill(PINK, circle(24, 24, 23))
    c.fill(WHITE, ring(24, 24, 21, 1.5))


image("gift_send_btn", 60, 34)(button(WHITE, PAPER, LINE, 6))

SEGMENTS = {"a": (4, 3, 14, 5.5), "b": (12, 4, 14.5, 13.5), "c": (12, 14.5, 14.5, 24), "d": (4, 22.5, 14, 25),
            "e": (3.5, 14.5, 6, 24), "f": (3.5, 4, 6, 13.5), "g": (4, 12.75, 14, 15.25)}
DIGIT_SEGMENTS = ["abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"]


def meet_digit(lit):
    def draw(c, w, h):
        c.fill(WHITE, rounded(0, 0, w, h, 3))
        c.fill(DARK_PINK, union(*(rounded(*SEGMENTS[s], 1) for s in lit)))
    return draw


for number, lit in enumerate(DIGIT_SEGMENTS):
    image(f"more_meet_{number}.png", 18, 28)(meet_digit(lit))


# Together: the heart over the game, the result card, the two button colours and the picture shown
# when nobody was found, by the member's sex.
@image("togetherLove", 290, 200)
def _(c, w, h):
    c.fill(alpha(ROSE, 0.35), heart(145, 100, 190), (40, 0, 250, 200))


@image("together_resultbg", 153, 132)
def _(c, w, h):
    c.fill(ROSE, rounded(0, 0, w, h, 10))
    c.fill(WHITE, rounded(3, 3, w - 3, h - 3, 8))


image("orginBtnBg", 60, 36)(button(*BUTTON_ORANGE, (190, 90, 10, 255), 8))
image("blueBtnBg", 60, 36)(button(*BUTTON_BLUE, (40, 110, 190, 255), 8))


def member_silhouette(colour):
    def draw(c, w, h):
        c.fill(WHITE, rounded(0, 0, w, h, 10))
        c.fill(colour, union(circle(76, 48, 24), ellipse(76, 118, 44, 36)), (20, 20, 133, 132))
    return draw


image("sex_m", 153, 132)(member_silhouette(SKY))
image("sex_f", 153, 132)(member_silhouette(ROSE))



# ---------------------------------------------------------------------------------------------
# Marks and pictures of the member pages, lists and games that ask the bundle for them by name.

SILVER = (176, 180, 190, 255)
BRONZE = (200, 128, 64, 255)
FOOT_GREY = (236, 232, 226, 255)


def whole_heart(cx, cy, size):
    """heart() with the sliver between its lobes filled, for hearts large enough to show it."""
    r = size * 0.27
    return union(heart(cx, cy, size), polygon((cx - r, cy - size * 0.12), (cx + r, cy - size * 0.12), (cx, cy + size * 0.2)))


def within(shape, clip):
    return Cut(shape, clip, cairo.OPERATOR_DEST_IN)


def padlock(x0, y0, w, h, line):
    """A closed padlock filling the box: the shackle over the body, a keyhole cut out of it."""
    body_top = y0 + h * 0.45
    shackle = minus(ellipse(x0 + w / 2, body_top, w * 0.32, h * 0.42), ellipse(x0 + w / 2, body_top, w * 0.32 - line, h * 0.42 - line))
    body = minus(rounded(x0, body_top, x0 + w, y0 + h, w * 0.15), union(circle(x0 + w / 2, body_top + h * 0.2, w * 0.09),
                                                                       rect(x0 + w * 0.46, body_top + h * 0.2, x0 + w * 0.54, body_top + h * 0.4)))
    return union(minus(shackle, rect(x0, body_top, x0 + w, y0 + h)), body)


def gift_box(x0, y0, size):
    s = size / 20
    return union(rect(x0 + 2 * s, y0 + 8 * s, x0 + 18 * s, y0 + 19 * s), rect(x0 + 1 * s, y0 + 5 * s, x0 + 19 * s, y0 + 8 * s),
                 ring(x0 + 7 * s, y0 + 3.5 * s, 2.5 * s, 1.2 * s), ring(x0 + 13 * s, y0 + 3.5 * s, 2.5 * s, 1.2 * s))


def person(cx, top, size):
    """Head and shoulders, size points tall."""
    return union(circle(cx, top + size * 0.28, size * 0.26), ellipse(cx, top + size * 0.95, size * 0.45, size * 0.4))


def crown(x0, y0, w, h):
    return polygon((x0, y0 + h), (x0, y0 + h * 0.25), (x0 + w * 0.27, y0 + h * 0.6), (x0 + w / 2, y0),
                   (x0 + w * 0.73, y0 + h * 0.6), (x0 + w, y0 + h * 0.25), (x0 + w, y0 + h))


def stamp_glyph(x0, y0, size):
    """A postage stamp: a square with a scalloped edge and a heart in it."""
    s = size / 20
    edge = minus(rect(x0, y0, x0 + 20 * s, y0 + 20 * s),
                 union(*(circle(x0 + (2 + 4 * i) * s, y, 1.1 * s) for i in range(5) for y in (y0, y0 + 20 * s)),
                       *(circle(x, y0 + (2 + 4 * i) * s, 1.1 * s) for i in range(5) for x in (x0, x0 + 20 * s))))
    return minus(edge, whole_heart(x0 + 10 * s, y0 + 10 * s, 10 * s))


def calendar(x0, y0, size, line):
    s = size / 20
    return union(minus(rounded(x0, y0 + 2 * s, x0 + 20 * s, y0 + 20 * s, 2 * s), rect(x0 + line, y0 + 7 * s, x0 + 20 * s - line, y0 + 20 * s - line)),
                 rect(x0 + 5 * s, y0, x0 + 6.6 * s, y0 + 4 * s), rect(x0 + 13.4 * s, y0, x0 + 15 * s, y0 + 4 * s),
                 *(rect(x0 + (4 + 5 * i) * s, y0 + (10 + 4.5 * j) * s, x0 + (6.5 + 5 * i) * s, y0 + (12.5 + 4.5 * j) * s)
                   for i in range(3) for j in range(2)))


def pin(cx, top, size):
    """A map pin whose point is at the bottom of a box size points tall, with a hole in its head."""
    r = size * 0.32
    return minus(union(circle(cx, top + r, r), polygon((cx - r * 0.86, top + r * 1.5), (cx + r * 0.86, top + r * 1.5), (cx, top + size))),
                 circle(cx, top + r, r * 0.42))


def pen(x0, y0, size):
    s = size / 20
    return union(stroke([(x0 + 5 * s, y0 + 15 * s), (x0 + 15 * s, y0 + 5 * s)], 4 * s),
                 polygon((x0 + 2 * s, y0 + 18 * s), (x0 + 3 * s, y0 + 13.5 * s), (x0 + 6.5 * s, y0 + 17 * s)))


def camera(x0, y0, w, h):
    return minus(union(rounded(x0, y0 + h * 0.2, x0 + w, y0 + h, h * 0.15), rect(x0 + w * 0.35, y0, x0 + w * 0.65, y0 + h * 0.25)),
                 ring(x0 + w / 2, y0 + h * 0.6, h * 0.3, h * 0.1))


def strip(top, bottom, line_at=None):
    """A stretchable band: a vertical gradient with a rule along its top or bottom edge."""
    def draw(c, w, h):
        c.fill(vertical(top, bottom, 0, h))
        if line_at == "bottom":
            c.fill(LINE, rect(0, h - 1, w, h))
        elif line_at == "top":
            c.fill(LINE, rect(0, 0, w, 1))
    return draw


def badge(colour, glyph, ring_colour=None):
    """A round badge with a white glyph; the glyph is given as a function of the badge's size."""
    def draw(c, w, h):
        c.fill(colour, circle(w / 2, h / 2, min(w, h) / 2))
        if ring_colour:
            c.fill(ring_colour, ring(w / 2, h / 2, min(w, h) / 2 - 1, min(w, h) * 0.06))
        c.fill(WHITE, glyph(w, h))
    return draw


def empty_picture(glyph):
    """The picture of an empty list, in the look of the "nothing found" one."""
    def draw(c, w, h):
        c.fill(PALE_ROSE, circle(75, 75, 70))
        glyph(c)
    return draw


def card(fill=WHITE, border=LINE, radius=6):
    def draw(c, w, h):
        c.fill(border, rounded(0, 0, w, h, radius))
        c.fill(fill, rounded(1, 1, w - 1, h - 1, radius - 1))
    return draw


def avatar_placeholder(tint):
    def draw(c, w, h):
        c.fill(PAPER, rounded(0, 0, w, h, 4))
        c.fill(tint, person(w / 2, h * 0.22, h * 0.62), (0, 0, w, h))
    return draw


# The service flags beside a member's name, in the look of the other flags: a coloured tile with a mark.
def flag(colour, glyph):
    def draw(c, w, h):
        c.fill(colour, rounded(0, 0, w, h, 3))
        c.fill(WHITE, glyph)
    return draw


image("flag_zmyp", 15, 15)(flag(PINK, stamp_glyph(3, 3, 9)))
image("flag_tyb", 15, 15)(flag(SKY, star(7.5, 8, 5.5, 2.4)))
image("flag_bzb", 15, 15)(flag(GREEN, star(7.5, 8, 5.5, 2.4)))
image("flag_zgb", 15, 15)(flag(GOLD, crown(3, 4, 9, 7)))
image("flag_ad", 15, 15)(flag(ORANGE, union(polygon((3, 6), (7, 6), (11, 3), (11, 12), (7, 9), (3, 9)))))

# The flags of the paid services, in their products' colours; the buy centre's header shows the ones
# not held in grey ("_g").
SERVICE_FLAGS = {
    "flag_sjtc": (ROSE, whole_heart(7.5, 7.5, 10)),
    "flag_zshy": (SKY, polygon((2.5, 6), (4.5, 3.5), (10.5, 3.5), (12.5, 6), (7.5, 12.5))),
    "flag_gjhy": (DARK_PINK, star(7.5, 8, 5.5, 2.4)),
    "flag_kxby": (GREEN, envelope(3, 4.5, 9, 6.5, 1.1)),
    "flag_fxby": (ORANGE, union(envelope(2, 4.5, 8, 6.5, 1.1), polygon((10.5, 5.5), (13.5, 7.75), (10.5, 10)))),
    "flag_silver": (mix(SILVER, DARK_GREY, 0.4), crown(3, 4, 9, 7)),
    "flag_golden": (GOLD, crown(3, 4, 9, 7)),
}
for name, (colour, glyph) in SERVICE_FLAGS.items():
    image(name, 15, 15)(flag(colour, glyph))
    if name != "flag_gjhy":
        image(f"{name}_g", 15, 15)(flag((190, 190, 190, 255), glyph))

# The account centre and the buy centre: row pictures by kind of holding, product pictures by type,
# their row backgrounds (normal and pressed) and headers, and the service's small logo.
HOLDINGS = {
    "account_stamp_normal": (PINK, 64, lambda: stamp_glyph(20, 20, 24)),
    "account_stamp_read": (GREEN, 64, lambda: envelope(18, 22, 28, 20, 2.4)),
    "account_gift_icon": (ORANGE, 64, lambda: gift_box(19, 18, 26)),
    "purchase_preferential": (PINK, 40, lambda: whole_heart(20, 21, 20)),
    "purchase_silver": (SILVER, 40, lambda: crown(10, 12, 20, 15)),
    "purchase_golden": (GOLD, 40, lambda: crown(10, 12, 20, 15)),
}
for name, (colour, size, glyph) in HOLDINGS.items():
    image(name, size, size)(purchase_icon(colour, glyph()))

PRODUCT_GLYPHS = {
    "stamp": (PINK, lambda: stamp_glyph(14, 19, 24)),
    "preferential": (ROSE, lambda: whole_heart(26, 31, 26)),
    "diamond": (SKY, lambda: polygon((14, 25), (19, 18), (33, 18), (38, 25), (26, 42))),
    "mailsend": (ORANGE, lambda: union(envelope(11, 23, 24, 17, 2), polygon((36, 27), (42, 31.5), (36, 36)))),
    "mailread": (GREEN, lambda: envelope(13, 23, 26, 18, 2)),
    "silver": (SILVER, lambda: crown(13, 22, 26, 18)),
    "golden": (GOLD, lambda: crown(13, 22, 26, 18)),
}
# A product row writes the product's name (its count large) over the picture, so the tile stays pale
# and its mark faint.
for kind, (colour, glyph) in PRODUCT_GLYPHS.items():
    image(f"product_{kind}", 52, 62)(lambda c, w, h, colour=colour, glyph=glyph: (
        c.fill(alpha(colour, 0.6), rounded(2, 7, 50, 55, 10)), c.fill(mix(colour, WHITE, 0.85), rounded(3, 8, 49, 54, 9)),
        c.fill(alpha(colour, 0.3), glyph())))


@image("product_logo", 50, 21)
def _(c, w, h):
    c.fill(PINK, bird(0, -1, 16))
    c.text(PINK, "Zelmora", 50, 10.5, 9, align="right")


image("account_heart", 18, 16)(lambda c, w, h: c.fill(PINK, whole_heart(9, 7.5, 17)))


@image("account_tip2", 16, 16)
def _(c, w, h):
    c.fill(ORANGE, circle(8, 8, 8))
    c.fill(WHITE, union(rounded(7, 3, 9, 10, 1), circle(8, 12.5, 1.2)))


for name in ("account_section_header", "account_section_header3", "purchase_header_bg"):
    image(name, 20, 36)(strip(WHITE, FOOT_GREY, "bottom"))
image("account_section_header1", 20, 36)(strip(PALE_ROSE, (246, 214, 222, 255), "bottom"))
image("purchase_cell_bg_2", 20, 84)(strip(WHITE, PAPER, "bottom"))
image("purchase_cell_bg_1", 20, 84)(strip(PALE_ROSE, PALE_ROSE, "bottom"))
image("purchase_detail_cell_bg_normal", 20, 62)(strip(WHITE, PAPER, "bottom"))
image("purchase_detail_cell_bg_pressed", 20, 62)(strip(PALE_ROSE, PALE_ROSE, "bottom"))
image("purchase_detail_cell_bg_line", 2, 62)(lambda c, w, h: (c.fill(LINE, rect(0, 8, 1, h - 8)),
                                                           c.fill(WHITE, rect(1, 8, 2, h - 8))))

# The sheet that offers services to buy, by the member's sex: a tinted head with a heart in its right
# corner over a white body (stretched between insets 60 top, 100 left, 10 bottom and 120 right).
def sheet_background(tint):
    def draw(c, w, h):
        c.fill(LINE, rounded(0, 0, w, h, 10))
        c.fill(WHITE, rounded(1, 1, w - 1, h - 1, 9))
        c.fill(vertical(mix(tint, WHITE, 0.6), mix(tint, WHITE, 0.85), 0, 50), rounded(1, 1, w - 1, 60, 9, "tl tr"))
        c.fill(tint, whole_heart(w - 40, 27, 30))
        c.fill(alpha(tint, 0.5), whole_heart(w - 72, 38, 14))
    return draw


image("sheet-male-bg", 240, 80)(sheet_background(SKY))
image("sheet-female-bg", 240, 80)(sheet_background(PINK))

# Mail: the administrator mail's paper, the edit bar's parts, the stamp on a mail row, the state of
# a mail (unread, read, answered), the hint bulb and the empty box.
@image("adminMail_head", 321, 121)
def _(c, w, h):
    c.fill(LINE, rounded(0, 0, w, h + 10, 10, "tl tr"))
    c.fill(vertical(PALE_ROSE, WHITE, 0, 50), rounded(1, 1, w - 1, h + 10, 9, "tl tr"))
    c.fill(PINK, rounded(1, 1, w - 1, 6, 9, "tl tr"))


image("adminMail_body", 321, 7)(paper_edge(None))
image("mail_delete_bg", 7, 44)(strip(PAPER, FOOT_GREY, "top"))
image("mail_delete_box", 25, 25)(lambda c, w, h: (c.fill(GREY, rounded(2, 2, 23, 23, 4)), c.fill(WHITE, rounded(3.5, 3.5, 21.5, 21.5, 3))))
image("mail_delete_tick", 25, 25)(lambda c, w, h: c.fill(PINK, check_mark(6, 6, 14, 3)))
image("mail_delete_btn_h", 17, 32)(button(BUTTON_ROSE, PINK, DARK_PINK, 6))
image("mail_delete_btn", 17, 32)(button(LINE, (200, 196, 190, 255), GREY, 6))


@image("mail_has_stamp", 76, 38)
def _(c, w, h):
    # In the row's top right corner (the picture ends 10 points from the row's right edge), right
    # above the row's read mark, whose column is centred 6 points left of the picture's right edge.
    c.fill(alpha(PINK, 0.8), stamp_glyph(64, 4, 12))


MAIL_STATES = {
    "mail_unread": (PINK, lambda: envelope(3, 5, 12, 9, 1.5)),
    "mail_read": (GREY, lambda: union(minus(polygon((3, 8), (9, 3.5), (15, 8), (15, 15), (3, 15)),
                                             polygon((4.5, 9), (9, 5.5), (13.5, 9), (13.5, 13.5), (4.5, 13.5))),
                                       stroke([(3.5, 9), (9, 12.5), (14.5, 9)], 1.3))),
    "mail_reply": (GREEN, lambda: union(stroke([(14, 14), (14, 10), (6, 10)], 1.8), polygon((3, 10), (7.5, 6), (7.5, 14)))),
}
for name, (colour, glyph) in MAIL_STATES.items():
    image(name, 18, 18)(lambda c, w, h, colour=colour, glyph=glyph: c.fill(colour, glyph()))


@image("more_list_light.png", 23, 27)
def _(c, w, h):
    c.fill(GOLD, union(circle(11.5, 10, 8), polygon((7, 14), (16, 14), (14.5, 20), (8.5, 20))))
    c.fill(alpha(WHITE, 0.6), circle(9, 8, 2.5))
    c.fill(GREY, union(rounded(8, 20.5, 15, 23, 1), rounded(9, 23.5, 14, 26, 1)))


image("mail_loading.png", 150, 150)(empty_picture(lambda c: (c.fill(ROSE, envelope(40, 52, 70, 48, 5)),
                                                             c.fill(PINK, whole_heart(98, 48, 24)))))

# The match home: the dark foot under a card's photo, its say-hi button (and disabled), and the
# picture shown while no card has arrived (a woman for a man, a man for a woman).
image("black", 8, 8)(lambda c, w, h: c.fill(alpha((0, 0, 0, 255), 0.55)))


def say_hi_button(fill, edge):
    def draw(c, w, h):
        c.fill(edge, rounded(8, 4, w - 8, h - 4, 17))
        c.fill(fill, rounded(9, 5, w - 9, h - 5, 16))
        c.fill(WHITE, whole_heart(34, 21, 20))
        c.fill(WHITE, union(rounded(50, 13, 80, 29, 6), polygon((54, 27), (60, 27), (52, 33))))
        c.fill(fill, union(*(circle(58 + 7 * i, 21, 1.8) for i in range(3))))
    return draw


image("match_hi_normal", 103, 42)(say_hi_button(PINK, DARK_PINK))
image("match_hi_disable", 103, 42)(say_hi_button(GREY, DARK_GREY))


def waiting_card(tint):
    def draw(c, w, h):
        c.gradient((58, 54, 56, 255), (24, 22, 23, 255))
        c.fill(alpha(tint, 0.5), person(160, 70, 190), (40, 60, 280, 300))
        c.fill(alpha(WHITE, 0.08), rounded(20, 20, 300, 390, 12))
    return draw


image("match_bg_women", 320, 411)(waiting_card(ROSE))
image("match_bg_man", 320, 411)(waiting_card(SKY))
image("btn_tip_normal", 21, 21)(button(BUTTON_ROSE, PINK, DARK_PINK, 6))
image("btn_gray", 40, 30)(button((130, 126, 128, 255), DARK_GREY, (70, 66, 68, 255), 5))

# The charm ranking: the header's band, the medals of the first three and the gift buttons.
image("charm_list_bg", 320, 80)(lambda c, w, h: (c.fill(vertical((255, 248, 228, 255), (246, 222, 170, 255), 0, h)),
                                                 c.fill((222, 196, 140, 255), rect(0, h - 1, w, h))))


def medal(colour):
    def draw(c, w, h):
        c.fill(ROSE, polygon((11, 0), (17, 0), (21, 14), (15, 14)))
        c.fill(PINK, polygon((27, 0), (21, 0), (17, 14), (23, 14)))
        c.fill(mix(colour, (0, 0, 0, 255), 0.15), circle(19, 25, 12.5))
        c.fill(colour, circle(19, 25, 10.5))
        c.fill(WHITE, star(19, 25.5, 7, 3))
    return draw


image("more_gift_charmFisrt", 38, 38)(medal(GOLD))
image("more_gift_charmsecond", 38, 38)(medal(SILVER))
image("more_gift_charmthird", 38, 38)(medal(BRONZE))


def gift_button(colour):
    def draw(c, w, h):
        c.fill(colour, circle(40, 32, 20))
        c.fill(WHITE, gift_box(30, 21, 20))
    return draw


image("charm_sendgiftself", 80, 80)(gift_button(GOLD))
image("charmlist_sendgift", 80, 80)(gift_button(PINK))

# First impressions: the words' bubbles in three tints, the header band and the section title.
for name, (fill, edge) in {"firstImpress_blue": ((214, 228, 248, 255), (150, 180, 225, 255)),
                           "firstImpress_green": ((224, 240, 208, 255), (160, 200, 120, 255)),
                           "firstImpress_pink": ((246, 222, 242, 255), (214, 150, 204, 255))}.items():
    image(name, 93, 27)(lambda c, w, h, fill=fill, edge=edge: (c.fill(edge, rounded(0, 0, w, h, 13.5)),
                                                               c.fill(fill, rounded(1, 1, w - 1, h - 1, 12.5))))
image("firstImpress_header_bg", 7, 120)(strip(PALE_ROSE, WHITE, "bottom"))


@image("firstImpress_title", 101, 25)
def _(c, w, h):
    c.fill(ROSE, rounded(0, 0, w, h, 12.5))
    c.fill(WHITE, union(rounded(9, 6, 25, 16, 4), polygon((12, 15), (17, 15), (10, 20))))
    c.text(WHITE, "Impressions", 60, 12, 10.5)


# The logo in the bar of the featured members and the service centre: the bird and a row of dots,
# white, for the pink bar.
@image("logo_top.png", 89, 30)
def _(c, w, h):
    c.fill(WHITE, bird(0, 1, 27))
    c.text(WHITE, "Zelmora", 88, 15.5, 15.5, align="right")


# The fate search's entry page: its picture and the two entry icons (30 points above the captions).
@image("more_findFate_top", 320, 235)
def _(c, w, h):
    c.gradient(PALE_ROSE, ROSE)
    c.fill(alpha(WHITE, 0.35), circle(70, 60, 40))
    c.fill(alpha(WHITE, 0.25), circle(270, 190, 55))
    c.fill(PINK, whole_heart(160, 118, 130), (80, 40, 240, 200))
    c.fill(WHITE, magnifier(150, 108, 22, 6), (110, 70, 210, 170))


image("more_findFate", 30, 30)(lambda c, w, h: (c.fill(PINK, circle(15, 15, 15)), c.fill(WHITE, magnifier(12.5, 12.5, 6, 2))))
image("more_findFate_week", 30, 30)(lambda c, w, h: (c.fill(SKY, circle(15, 15, 15)), c.fill(WHITE, calendar(7, 7, 16, 1.5))))

# Who came near: the tip's picture, the two steps' marks, the tick of a done step and the hint band.
@image("more_intimate_tip", 200, 110)
def _(c, w, h):
    c.fill(alpha(ORANGE, 0.15), circle(100, 60, 50))
    c.fill(alpha(ORANGE, 0.25), circle(100, 60, 32))
    c.fill(ORANGE, pin(100, 30, 40))
    c.fill(SKY, person(42, 40, 50), (10, 40, 75, 110))
    c.fill(ROSE, person(158, 40, 50), (125, 40, 190, 110))


image("more_intimate_1", 30, 30)(badge(ORANGE, lambda w, h: pin(15, 6, 18)))
image("more_intimate_2", 30, 30)(badge(SKY, lambda w, h: union(person(11, 8, 13), person(19, 8, 13))))
image("more_intimate_hook", 20, 16)(lambda c, w, h: c.fill(GREEN, check_mark(2, 1, 16, 3)))


@image("more_intimate_hint", 320, 40)
def _(c, w, h):
    c.fill(vertical((255, 248, 226, 255), (250, 236, 200, 255), 0, h))
    c.fill((230, 214, 170, 255), rect(0, h - 1, w, h))
    c.fill(ORANGE, pin(45, 7, 26))


# Star and couple faces: the pages' background, their buttons, the hearts of the score, the photo
# frames and the mask over the couple page, the share button and the star's name plate.
image("square_buttonbg", 120, 37)(button(*BUTTON_BLUE, (40, 110, 190, 255), 8))
# White titles lie on it: an amber deep enough that they read (3:1 and more) down its whole height.
image("square_yellowbutton", 51, 37)(button((220, 110, 20, 255), (196, 90, 12, 255), (160, 70, 10, 255), 8))


@image("square_couple_heart", 77, 67)
def _(c, w, h):
    c.fill(ROSE, whole_heart(38.5, 32, 74))
    c.fill(PALE_ROSE, whole_heart(38.5, 32, 66))


image("square_couple_heart_0", 25, 18)(lambda c, w, h: c.fill(ROSE, whole_heart(12.5, 8.5, 16)))
image("square_couple_heart_1", 25, 18)(lambda c, w, h: c.fill(PINK, whole_heart(12.5, 8.5, 19)))
image("square_couple_mask", 221, 271)(lambda c, w, h: c.fill(alpha(WHITE, 0.55), rounded(10, 10, w - 10, h - 10, 14)))
image("square_couple_photo", 32, 27)(lambda c, w, h: (c.fill(alpha(CHARCOAL, 0.7), rounded(0, 0, w, h, 5)),
                                                      c.fill(WHITE, camera(7, 6, 18, 15))))


# The photo lies at (5, 5), 111 x 137, on a white print with a wider foot; the stand-in silhouette
# keeps to the photo's place, so that nothing of it shows below a loaded photo.
@image("square_couple_photoBg", 120, 170)
def _(c, w, h):
    photo = (5, 5, 116, 142)
    c.fill(LINE, rounded(0, 0, w, h, 6))
    c.fill(WHITE, rounded(2, 2, w - 2, h - 2, 5))
    c.fill(PAPER, rect(*photo))
    c.fill(LINE, person(60.5, 30, 100), photo)


@image("square_share", 50, 50)
def _(c, w, h):
    c.fill(LINE, rounded(0, 0, w, h, 10))
    c.fill(WHITE, rounded(1, 1, w - 1, h - 1, 9))
    # The bubbles keep to the top third: one screen sets its caption below them by insets, the star
    # face's smaller button centres the caption in the middle.
    c.fill(GREEN, union(ellipse(22, 9, 7, 5), polygon((18, 12), (17, 16), (21, 13.5))))
    c.fill(GREEN, union(ellipse(29.5, 12.5, 5, 4), polygon((32, 15), (33.5, 18), (29.5, 16))))


@image("square_starAvatarBg", 75, 75)
def _(c, w, h):
    c.fill(GOLD, circle(37.5, 37.5, 37.5))
    c.fill(WHITE, circle(37.5, 37.5, 34))
    c.fill(PAPER, circle(37.5, 37.5, 31))
    c.fill(alpha(GOLD, 0.5), star(37.5, 39, 18, 7.5))


# The star face lays this plate centred 16 points above the star's name, a 95 by 15 label: the
# ribbon's window lies round that label (centred 70.5 down), the star above it.
@image("square_starnameBg", 138, 109)
def _(c, w, h):
    c.fill(GOLD, star(69, 32, 26, 11.5))
    c.fill(alpha(WHITE, 0.5), star(69, 32, 15, 7))
    c.fill((214, 104, 20, 255), polygon((6, 66.5), (20, 58.5), (20, 88.5), (6, 80.5)))
    c.fill((214, 104, 20, 255), polygon((132, 66.5), (118, 58.5), (118, 88.5), (132, 80.5)))
    c.fill(vertical(GOLD, ORANGE, 54.5, 86.5), rounded(14, 54.5, 124, 86.5, 6))
    c.fill(alpha(WHITE, 0.9), rounded(19, 60, 119, 81, 4))


# The cupid arrow: the hint bubble that shoots, and the heart of a hit.
@image("square_cupid_hint", 136, 67)
def _(c, w, h):
    c.fill(DARK_PINK, union(rounded(0, 0, w, 54, 14), polygon((30, 52), (46, 52), (28, 66))))
    c.fill(PINK, rounded(1.5, 1.5, w - 1.5, 52.5, 13))
    c.fill(WHITE, union(stroke([(30, 34), (92, 20)], 3), polygon((92, 13), (104, 17), (95, 27))))
    c.fill(WHITE, union(polygon((30, 34), (22, 29), (24, 35)), polygon((30, 34), (24, 39), (21, 36))))
    c.fill(alpha(WHITE, 0.9), whole_heart(112, 30, 16))


@image("square_cupid_BigHeart", 240, 210)
def _(c, w, h):
    c.fill(DARK_PINK, whole_heart(120, 100, 236))
    c.fill(PINK, whole_heart(120, 100, 226))
    c.fill(alpha(WHITE, 0.35), ellipse(70, 50, 22, 14))


# The search tab's bars: the search bar's band, its cancel button and field, the list head's
# pattern, the lock on a hidden member and the bar's way back to the welcome page.
image("search_searchbarBg", 21, 44)(strip(PAPER, FOOT_GREY, "bottom"))
image("search_barCancle", 50, 30)(button(WHITE, PAPER, LINE, 5))
image("search_textfiledBg", 201, 61)(lambda c, w, h: (c.fill(LINE, rounded(0, 0, w, h, 8)),
                                                       c.fill(WHITE, rounded(1, 1, w - 1, h - 1, 7))))


@image("searchHeadbg", 16, 16)
def _(c, w, h):
    c.fill(PALE_ROSE)
    c.fill(alpha(ROSE, 0.2), circle(4, 4, 1.2))
    c.fill(alpha(ROSE, 0.2), circle(12, 12, 1.2))


image("searchlock", 16, 20)(lambda c, w, h: c.fill(GREY, padlock(1, 1, 14, 18, 2)))


@image("return_welcome.png", 30, 30)
def _(c, w, h):
    c.fill(WHITE, union(polygon((15, 5), (27, 15), (24, 15), (24, 25), (18, 25), (18, 19), (12, 19), (12, 25), (6, 25), (6, 15), (3, 15))))


# The section heads of a member's profile (a pattern) and the star face filter's choice marks.
image("detail_header_l", 320, 30)(lambda c, w, h: (c.fill(vertical(PALE_ROSE, (248, 218, 226, 255), 0, h)),
                                                   c.fill(ROSE, rect(0, h - 1, w, h))))
image("filter_select", 22, 22)(badge(PINK, lambda w, h: check_mark(5.5, 6, 11, 2.4)))
image("filter_deSelect", 22, 22)(lambda c, w, h: (c.fill(alpha(WHITE, 0.8), circle(11, 11, 10)),
                                                  c.fill(GREY, ring(11, 11, 10, 1.5))))

# Gifts: the placeholders of a gift and its sender, the shop's hot strip and category tile, the
# pack's header, rows, button, icon and choice mark, the gift card's paper and close button, and
# the interception's way to the shop.
image("default_avatar", 50, 50)(avatar_placeholder(LINE))
image("recommend_bg", 60, 60)(avatar_placeholder(LINE))


def gift_placeholder(c, w, h):
    c.fill(PAPER, rounded(0, 0, w, h, 6))
    c.fill(LINE, gift_box(w * 0.2, h * 0.2, w * 0.6))


image("newGift_default", 60, 60)(gift_placeholder)
image("newGift_default_l", 80, 80)(gift_placeholder)
image("newGift_type_default", 52, 95)(lambda c, w, h: (c.fill(PALE_ROSE), c.fill(ROSE, gift_box(11, 32, 30))))
image("newGift_hot_bg", 320, 98)(lambda c, w, h: (c.fill(vertical((255, 240, 228, 255), WHITE, 0, h)),
                                                  c.fill(LINE, rect(0, h - 1, w, h))))


# The pack's card under its counts, price, give button and description: stretched at its row 67 to
# the description's height, its foot (the picture's last 67 points) closes the card.
@image("newGift_pack_bg", 321, 135)
def _(c, w, h):
    c.fill(LINE, rounded(6, 6, w - 6, h - 1, 8))
    c.fill(WHITE, rounded(7, 7, w - 7, h - 2, 7))
    # Plain: the pack's counts, price and give button lie over its top.
    c.fill(vertical(PALE_ROSE, WHITE, 7, 67), rounded(7, 7, w - 7, 67, 7, "tl tr"))


def pack_row(corners, height):
    def draw(c, w, h):
        c.fill(LINE, rounded(6, 0 if "t" in corners else -10, w - 6, h if "b" in corners else h + 10, 6, corners))
        c.fill(WHITE, rounded(7, 1 if "t" in corners else -10, w - 7, h - 1 if "b" in corners else h + 10, 5, corners))
        if "b" not in corners:
            c.fill(PAPER, rect(7, h - 1, w - 7, h))
    return draw


image("newGift_pack_cellbg_t", 321, 10)(pack_row("tl tr", 10))
image("newGift_pack_cellbg_n", 321, 7)(pack_row("", 7))
image("newGift_pack_cellbg_b", 321, 10)(pack_row("bl br", 10))
# A pack of one row of gifts: the card closed above and below.
image("newGift_pack_cellbg_o", 321, 14)(pack_row("tl tr bl br", 14))
image("newGift_pack_btn", 41, 33)(button(BUTTON_ROSE, PINK, DARK_PINK, 8))
image("newGift_pack_icon", 22, 22)(lambda c, w, h: c.fill(ORANGE, gift_box(1, 1, 20)))


@image("newGift_pack_s", 60, 60)
def _(c, w, h):
    c.fill(PINK, minus(rect(0, 0, w, h), rect(2, 2, w - 2, h - 2)))
    c.fill(PINK, polygon((w, h - 22), (w, h), (w - 22, h)))
    c.fill(WHITE, check_mark(w - 11, h - 10, 8, 1.8))


image("newGift_show_bg", 285, 13)(card(WHITE, LINE, 6))


@image("newGift_show_close", 35, 35)
def _(c, w, h):
    c.fill(alpha(GREY, 0.9), circle(17.5, 17.5, 11))
    c.fill(WHITE, union(stroke([(13.5, 13.5), (21.5, 21.5)], 2.2), stroke([(21.5, 13.5), (13.5, 21.5)], 2.2)))


@image("newGift_store_icon", 60, 60)
def _(c, w, h):
    c.fill(ORANGE, rounded(0, 0, w, h, 10))
    c.fill(WHITE, gift_box(14, 12, 32))
    c.fill(ORANGE, union(rect(29, 20, 31, 43), rect(16, 24.5, 44, 26)))


# A member's page and one's own page: the action bar's icons (white on the bar's rose), the honour
# icons (charm, credibility, the three certificates and the lock over them), the note's open and
# close arrows, the row under the photos, the separators and the followed mark on an avatar.
ACTIONS = {
    "info-gift": lambda: gift_box(2, 1, 20),
    "info-mail": lambda: envelope(2, 5, 18, 13, 1.8),
    "info-hi": lambda: whole_heart(11, 11, 20),
    "info-more": lambda: union(*(circle(4 + 7 * i, 11, 2.4) for i in range(3))),
}
for name, glyph in ACTIONS.items():
    image(name, 22, 22)(lambda c, w, h, glyph=glyph: c.fill(WHITE, glyph()))

CERTIFICATES = {
    "more_authIdentifty": ((255, 122, 123, 255), lambda w, h: minus(rounded(w * 0.2, h * 0.28, w * 0.8, h * 0.72, w * 0.06),
                                                                     union(circle(w * 0.36, h * 0.45, w * 0.07),
                                                                           rect(w * 0.48, h * 0.4, w * 0.72, h * 0.44),
                                                                           rect(w * 0.48, h * 0.5, w * 0.68, h * 0.54),
                                                                           ellipse(w * 0.36, h * 0.66, w * 0.11, h * 0.07)))),
    "more_authEdu": ((43, 181, 115, 255), lambda w, h: union(polygon((w * 0.18, h * 0.42), (w / 2, h * 0.28), (w * 0.82, h * 0.42), (w / 2, h * 0.56)),
                                                             rounded(w * 0.32, h * 0.48, w * 0.68, h * 0.7, w * 0.08, "bl br"),
                                                             rect(w * 0.76, h * 0.42, w * 0.79, h * 0.62))),
    "more_authProperty": ((188, 153, 97, 255), lambda w, h: minus(union(polygon((w * 0.2, h * 0.5), (w / 2, h * 0.24), (w * 0.8, h * 0.5)),
                                                                         rect(w * 0.28, h * 0.48, w * 0.72, h * 0.74)),
                                                                   rect(w * 0.44, h * 0.58, w * 0.56, h * 0.74))),
    "userinfo_honor_value": ((228, 158, 19, 255), lambda w, h: whole_heart(w / 2, h / 2, w * 0.6)),
    "userinfo_honor_trust": ((67, 151, 206, 255), lambda w, h: minus(polygon((w / 2, h * 0.18), (w * 0.78, h * 0.3), (w * 0.74, h * 0.62),
                                                                              (w / 2, h * 0.84), (w * 0.26, h * 0.62), (w * 0.22, h * 0.3)),
                                                                      check_mark(w * 0.36, h * 0.38, w * 0.3, w * 0.08))),
}
for name, (colour, glyph) in CERTIFICATES.items():
    size = 26 if name.startswith("userinfo") else 70
    image(name, size, size)(badge(colour, glyph))

# A certificate not yet given, on one's own honour row: its badge in grey, by the certificate's code.
for code, name in (("2", "more_authIdentifty"), ("9", "more_authEdu"), ("16", "more_authProperty")):
    image(f"more_auth_{code}_gray", 70, 70)(badge((190, 190, 190, 255), CERTIFICATES[name][1]))


# The hidden credibility score's lock: the honour row draws it 17 points left of the slot's middle
# and its arrow 4 points right of it, so the lock is no wider than the 21 points between them.
@image("userinfo_honor_lock", 19, 20)
def _(c, w, h):
    c.fill(GREY, padlock(3, 1, 13, 18, 2))


for name, up in {"note_open": False, "note_close": True}.items():
    image(name, 16, 10)(lambda c, w, h, up=up: c.fill(GREY, stroke([(2, 8), (8, 2), (14, 8)] if up else [(2, 2), (8, 8), (14, 2)], 2)))

image("profile-photo-bg", 320, 90)(strip(WHITE, PAPER, "bottom"))
# The dotted line under a profile field row. The rows stretch its one middle column (left cap 64) to
# their width, so a line of dots would leave the row's middle empty: it is a line as light as the
# dots looked, the same from end to end.
image("dot_2.png", 129, 5)(lambda c, w, h: c.fill(alpha(LINE, 0.6), rect(0, 4, w, 5)))
image("userinfo_foucus", 24, 24)(badge(PINK, lambda w, h: whole_heart(12, 12.5, 12), WHITE))


@image("userinfo_location_offline", 18, 18)
def _(c, w, h):
    c.fill(GREY, union(circle(9, 7, 6), polygon((4, 10), (14, 10), (9, 17))))
    c.fill(WHITE, circle(9, 7, 2.5))


@image("image_loading_l", 56, 69)
def _(c, w, h):
    c.fill(PAPER)
    c.fill(LINE, person(28, 12, 42), (0, 0, w, h))
    c.fill(GREY, union(*(circle(20 + 8 * i, 62, 1.6) for i in range(3))))


# One's own page: the header's backdrop, the three round shortcuts under it, the avatar's stand-in,
# the notch under the chosen page's switch and the edit pen; the older "Me" header's avatar frame
# and preview pill; the upload button of a certificate.
@image("personal_header_bg", 320, 219)
def _(c, w, h):
    c.gradient((232, 52, 96, 255), (200, 24, 66, 255))
    for x, y, r in ((40, 40, 60), (290, 70, 80), (170, 200, 50)):
        c.fill(alpha(WHITE, 0.07), circle(x, y, r))


GO_BUTTONS = {
    "personal_goBtn_buy": lambda: union(ring(19.5, 15, 5, 1.8), rounded(11, 15, 28, 28, 2)),
    "personal_goBtn_gift": lambda: gift_box(10.5, 10, 18),
    "personal_goBtn_activity": lambda: star(19.5, 20, 10, 4.2),
}
for name, glyph in GO_BUTTONS.items():
    image(name, 39, 39)(lambda c, w, h, glyph=glyph: (c.fill(alpha(WHITE, 0.25), circle(19.5, 19.5, 19.5)),
                                                      c.fill(alpha(WHITE, 0.7), ring(19.5, 19.5, 19.5, 1.2)), c.fill(WHITE, glyph())))

image("personal_avatar_bg", 70, 70)(lambda c, w, h: (c.fill(PALE_ROSE, circle(35, 35, 35)),
                                                     c.fill(ROSE, within(person(35, 14, 50), circle(35, 35, 35)))))
image("personal_switch_notch", 12, 6)(lambda c, w, h: c.fill(WHITE, polygon((0, 6), (6, 0), (12, 6))))
image("personal_edit", 14, 14)(lambda c, w, h: c.fill((66, 111, 178, 255), pen(0, 0, 14)))
image("more_head_avarbg", 46, 48)(lambda c, w, h: (c.fill(alpha(CHARCOAL, 0.12), rounded(0, 2, w, h, 5)),
                                                   c.fill(LINE, rounded(0, 0, w, h - 2, 5)), c.fill(WHITE, rounded(1, 1, w - 1, h - 3, 4))))
image("more_head_preview", 58, 19)(lambda c, w, h: (c.fill((226, 170, 170, 255), rounded(0, 0, w, h, 9.5)),
                                                    c.fill(PALE_ROSE, rounded(1, 1, w - 1, h - 1, 8.5))))


@image("more_auth_upload", 320, 130)
def _(c, w, h):
    # The button's two hint lines lie at 90 and 113 points down: the camera and its plus stay above
    # them, the dashed box around all.
    dashes = union(*(rect(x, 6, x + 6, 7.5) for x in range(40, 280, 10)), *(rect(x, 126.5, x + 6, 128) for x in range(40, 280, 10)),
                   *(rect(40, y, 41.5, y + 6) for y in range(6, 124, 10)), *(rect(278.5, y, 280, y + 6) for y in range(6, 124, 10)))
    c.fill(GREY, dashes)
    c.fill(GREY, camera(138, 22, 44, 34))
    c.fill(GREY, union(rect(158.5, 62, 161.5, 80), rect(151, 69.5, 169, 72.5)))


# Credibility: the header's band and its icon, the card under the score and the icons of the rows
# that tell how to raise it.
image("trust_header_bg", 320, 55)(strip(PALE_ROSE, WHITE, "bottom"))
# The credibility header sets it at x 16 and its title at x 50: it stays clear of the title.
image("trust_icon", 30, 30)(badge((67, 151, 206, 255), CERTIFICATES["userinfo_honor_trust"][1]))
image("trust_bg", 321, 81)(card(WHITE, LINE, 8))
TRUST_ROWS = {
    "trust_reply": (GREEN, lambda: union(stroke([(17, 17), (17, 12), (8, 12)], 2.2), polygon((4, 12), (9, 7), (9, 17)))),
    "trust_certify": (SKY, lambda: check_mark(6, 7, 12, 2.5)),
    "trust_read": (ORANGE, lambda: envelope(5, 7, 14, 10, 1.6)),
    "trust_complete": (PINK, lambda: pen(5, 5, 14)),
    "trust_photo": (ROSE, lambda: camera(5, 6, 14, 12)),
}
for name, (colour, glyph) in TRUST_ROWS.items():
    image(name, 24, 24)(purchase_icon(colour, glyph()))

# The conversations' row that opens the members online.
@image("chat_onlineusers", 55, 55)
def _(c, w, h):
    c.fill(GREEN, rounded(0, 0, w, h, 8))
    tile = rounded(0, 0, w, h, 8)
    c.fill(alpha(WHITE, 0.7), within(person(34, 14, 26), tile))
    c.fill(WHITE, within(person(22, 18, 28), tile))

# The own profile manager's rows, by group of fields, in the look of the More page's icons.
PROFILE_ICONS = {
    "profile_icon_basic": (PINK, lambda: within(person(11, 2, 20), rect(0, 0, 22, 21))),
    "profile_icon_family": (ORANGE, lambda: minus(polygon((11, 2), (21, 11), (18, 11), (18, 20), (4, 20), (4, 11), (1, 11)),
                                                   rect(9, 14, 13, 20))),
    "profile_icon_life": (GOLD, lambda: union(circle(11, 11, 4.5), *(stroke([(11 + 6.5 * math.cos(a), 11 + 6.5 * math.sin(a)),
                                                                             (11 + 9.5 * math.cos(a), 11 + 9.5 * math.sin(a))], 1.6)
                                                                     for a in [i * math.pi / 4 for i in range(8)]))),
    "profile_icon_match": (ROSE, lambda: union(heart(8, 10, 12), heart(14, 13, 12))),
    "profile_icon_note": (SKY, lambda: pen(2, 2, 18)),
    "profile_icon_status": (GREEN, lambda: minus(circle(11, 11, 10), check_mark(6, 6.5, 10, 2.4))),
    "profile_icon_work": (DARK_GREY, lambda: union(minus(rounded(7, 3, 15, 8, 2), rect(9, 5, 13, 8)), rounded(2, 7, 20, 19, 2.5))),
}
for name, (colour, glyph) in PROFILE_ICONS.items():
    image(name, 22, 22)(lambda c, w, h, colour=colour, glyph=glyph: c.fill(colour, glyph(), (0, 0, w, h)))


# The member rows of every list and the lists' empty and pull states: these names were first filled
# with flat stand-ins. The greeting buttons stay plain: their titles are centred on some screens and
# inset on others, and fill most of the button either way. The red look is the red button under a
# white title.
image("cell_bk_nor.png", 320, 88)(strip(WHITE, PAPER, "bottom"))
image("line.png", 320, 3)(lambda c, w, h: (c.fill(LINE, rect(0, 1, w, 2)), c.fill(WHITE, rect(0, 2, w, 3))))
image("more_intimate_split", 320, 6)(lambda c, w, h: (c.fill(vertical(alpha(CHARCOAL, 0), alpha(CHARCOAL, 0.08), 0, 5), rect(0, 0, w, 5)),
                                                      c.fill(LINE, rect(0, 5, w, 6))))


def greeting_button(disabled=False):
    def draw(c, w, h):
        c.fill(mix(LINE, WHITE, 0.4) if disabled else (232, 196, 204, 255), rounded(0, 0, w, h, 5))
        c.fill(vertical(WHITE, PAPER, 0, h), rounded(1, 1, w - 1, h - 1, 4))
    return draw


image("commen_sendfate_nor", 70, 28)(greeting_button())
image("commen_sendfate_disabled", 70, 28)(greeting_button(disabled=True))
image("more_intimate_writemail", 70, 28)(greeting_button())
image("reg_red_2.png", 95, 33)(button(BUTTON_ROSE, PINK, DARK_PINK, 6))
image("more_gift_sendgift", 25, 25)(lambda c, w, h: c.fill(PINK, gift_box(2.5, 2, 20)))
image("more_list_readmail.png", 40, 11)(lambda c, w, h: (c.fill(GREEN, rounded(0, 0, w, h, 5.5)),
                                                        c.fill(WHITE, envelope(15, 2.5, 10, 6, 1))))


@image("more_intimate_location", 150, 29)
def _(c, w, h):
    c.fill(LINE, rounded(0, 2, w, h - 2, 12.5))
    c.fill(WHITE, rounded(1, 3, w - 1, h - 3, 11.5))
    c.fill(PINK, pin(14, 7, 15))


# Avatars not loaded yet and the slot that asks for one.
@image("image_loading_m.png", 55, 67)
def _(c, w, h):
    c.fill(PAPER)
    c.fill(LINE, person(27.5, 12, 40), (0, 0, w, h))
    c.fill(GREY, union(*(circle(19.5 + 8 * i, 60, 1.6) for i in range(3))))


@image("add-photo.png", 55, 67)
def _(c, w, h):
    c.fill(LINE, rounded(0, 0, w, h, 4))
    c.fill(PAPER, rounded(1, 1, w - 1, h - 1, 3))
    c.fill(GREY, union(rounded(26, 21, 29, 46, 1.5), rounded(15, 32, 40, 35, 1.5)))


# The small marks of a member row: distance, time, the star level, the services' badges and the
# unread mark on the avatar's corner.
image("listuser_dis.png", 8, 10)(lambda c, w, h: c.fill(GREY, pin(4, 0, 10)))
image("userinfo_time", 11, 11)(lambda c, w, h: c.fill(GREY, union(ring(5.5, 5.5, 5.5, 1.2), stroke([(5.5, 2.6), (5.5, 5.5), (7.8, 7)], 1.1))))
image("star_0.png", 75, 14)(lambda c, w, h: c.fill(mix(LINE, GREY, 0.3), union(*(star(7.5 + 15 * i, 7.5, 6.8, 2.9) for i in range(5)))))
image("star_1.png", 75, 14)(lambda c, w, h: c.fill(GOLD, union(*(star(7.5 + 15 * i, 7.5, 6.8, 2.9) for i in range(5)))))
image("mail_sender_zshy.PNG", 18, 18)(flag(SKY, polygon((3, 7), (5.5, 4), (12.5, 4), (15, 7), (9, 14.5))))
image("mail_sender_gjhy.PNG", 18, 18)(flag(DARK_PINK, star(9, 9.5, 6.5, 2.8)))


@image("mail_unread_iphone.png", 18, 18)
def _(c, w, h):
    c.fill(WHITE, circle(9, 9, 9))
    c.fill(PINK, circle(9, 9, 7.8))
    c.fill(WHITE, envelope(4.5, 6, 9, 6.5, 1.1))


# The empty lists: nothing to show yet, and no connection (a cloud with a stroke through it).
image("coffee.png", 150, 150)(empty_picture(lambda c: (
    c.fill(ROSE, union(rounded(42, 62, 96, 104, 12, "bl br"), rect(42, 62, 96, 80), ring(100, 78, 12, 5))),
    c.fill(ROSE, rounded(36, 108, 112, 114, 3)),
    c.fill(PINK, union(*(stroke([(56 + 13 * i, 54), (60 + 13 * i, 46), (56 + 13 * i, 38)], 3.5) for i in range(3)))))))
# Nobody online: one member and the green dot of the online mark left empty.
image("no_user", 150, 150)(empty_picture(lambda c: (
    c.fill(ROSE, union(circle(70, 56, 17), rounded(42, 80, 98, 112, 18))),
    c.fill(GREEN, ring(104, 98, 12, 4)))))
# No conversation yet: two speech bubbles, the answer still only dots.
image("no_msg", 150, 150)(empty_picture(lambda c: (
    c.fill(ROSE, union(rounded(30, 40, 94, 82, 14), polygon((42, 80), (56, 80), (40, 96)))),
    c.fill(PINK, union(rounded(62, 74, 120, 110, 13), polygon((104, 108), (92, 108), (110, 122)))),
    c.fill(WHITE, union(*(circle(80 + 11 * i, 92, 3) for i in range(3)))))))
image("no_connect.png", 150, 150)(empty_picture(lambda c: (
    c.fill(ROSE, minus(union(circle(60, 80, 18), circle(84, 72, 22), circle(102, 86, 14), rounded(42, 80, 116, 100, 10)),
                       stroke([(46, 108), (106, 48)], 10))),
    c.fill(PINK, stroke([(48, 106), (104, 50)], 4)))))

# The pull-to-refresh arrows (turned by their headers while pulled): pointing down.
ARROW_DOWN = lambda w, h, line: union(rounded(w / 2 - line / 2, h * 0.08, w / 2 + line / 2, h * 0.7, line / 2),
                                      polygon((w * 0.12, h * 0.55), (w * 0.88, h * 0.55), (w / 2, h * 0.95)))
image("Arrow.png", 30, 40)(lambda c, w, h: c.fill(GREY, ARROW_DOWN(w, h, 5)))
image("search_pull_arrow.png", 16, 16)(lambda c, w, h: c.fill(GREY, ARROW_DOWN(w, h, 2.5)))


# Full-screen backdrops that are JPEG files as their names say: written at twice their size in points.
JPEGS = {}


def jpeg(name, width, height):
    def register(draw):
        stem = name.rpartition(".")[0]
        JPEGS[f"{stem}@2x.jpg"] = (width, height, draw)
        return draw

    return register


@jpeg("square_appearcebg.jpg", 320, 480)
def _(c, w, h):
    c.fill(vertical((255, 250, 238, 255), (240, 226, 196, 255), 0, h))
    for x, y, r in ((40, 60, 70), (300, 180, 90), (80, 420, 80)):
        c.fill(alpha(WHITE, 0.4), circle(x, y, r))


@jpeg("square_cupidBg.jpg", 320, 480)
def _(c, w, h):
    c.fill(vertical((255, 226, 234, 255), (250, 190, 206, 255), 0, h))
    for x, y, rx, ry in ((60, 80, 70, 26), (250, 140, 80, 30), (140, 430, 120, 40)):
        c.fill(alpha(WHITE, 0.7), ellipse(x, y, rx, ry))


@jpeg("square_cupid_hintRules.jpg", 320, 480)
def _(c, w, h):
    # The card ends above the lowest 100 points of the screen, where the rules text lies.
    c.fill((70, 46, 56, 255))
    c.fill(WHITE, rounded(30, 40, 290, 360, 12))
    c.fill(PINK, rounded(30, 40, 290, 90, 12, "tl tr"))
    c.fill(WHITE, whole_heart(160, 65, 34))
    c.text(PINK, "The cupid's arrow", 160, 122, 18)
    rules = (("Once a day, tap the cupid",), ("It greets 40 members who", "match what you look for"),
             ("Women send it free", "once a day"), ("Men send it free with a plan,", "or for 5 stamps"),
             ("Then it rests until", "the next day's arrow"))
    y = 154
    for lines in rules:
        c.fill(PINK, circle(56, y, 4))
        for line in lines:
            c.text(DARK_GREY, line, 70, y, 14, bold=False, align="left")
            y += 19
        y += 7


# Animations the screens read as GIF files by path: written at twice their size in points (the views
# scale them to their frames), each frame drawn by frame number, colours taken to a 6 x 7 x 6 cube and
# pixels under half covered left transparent.
GIFS = {}


def gif(name, width, height, frames, delay):
    """delay: between frames, in hundredths of a second."""

    def register(draw):
        GIFS[name] = (width, height, frames, delay, draw)
        return draw

    return register


TRANSPARENT = 255


def palette_index(r, g, b, a):
    if a < 128:
        return TRANSPARENT
    return (round(r / 51) * 7 + round(g / 42.5)) * 6 + round(b / 51)


def gif_palette():
    colours = bytearray()
    for index in range(256):
        r, rest = divmod(index, 42) if index < 252 else (0, 0)
        g, b = divmod(rest, 6)
        colours += bytes((round(r * 51), round(g * 42.5), round(b * 51))) if index < 252 else b"\0\0\0"
    return bytes(colours)


def lzw(indices, min_size=8):
    """The variable-width LZW of GIF, starting over with a clear code when its table is full."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, state = bytearray(), [0, 0]

    def emit(code, width):
        state[0] |= code << state[1]
        state[1] += width
        while state[1] >= 8:
            out.append(state[0] & 0xFF)
            state[0] >>= 8
            state[1] -= 8

    width, table, next_code = min_size + 1, {}, end + 1
    emit(clear, width)
    prefix = None
    for k in indices:
        if prefix is None:
            prefix = k
            continue
        if (prefix, k) in table:
            prefix = table[(prefix, k)]
            continue
        emit(prefix, width)
        if next_code < 4096:
            table[(prefix, k)] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            width, table, next_code = min_size + 1, {}, end + 1
        prefix = k
    if prefix is not None:
        emit(prefix, width)
    emit(end, width)
    if state[1]:
        out.append(state[0] & 0xFF)
    return bytes(out)


def gif_bytes(canvases, delay):
    width, height = canvases[0].width, canvases[0].height
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, TRANSPARENT, 0) + gif_palette())
    if len(canvases) > 1:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # Loop for ever.
    for canvas in canvases:
        pixels = canvas.rgba()
        indices = [palette_index(*pixels[i:i + 4]) for i in range(0, len(pixels), 4)]
        out += b"\x21\xF9\x04" + struct.pack("<BHBB", (2 << 2) | 1, delay, TRANSPARENT, 0)
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08"
        data = lzw(indices)
        for start in range(0, len(data), 255):
            block = data[start:start + 255]
            out += bytes([len(block)]) + block
        out += b"\0"
    return bytes(out + b"\x3B")


def floating_heart(colour):
    """A heart that bobs up and down over four frames, with a soft shine."""
    def draw(c, w, h, frame):
        lift = (0, 2, 4, 2)[frame]
        size = min(w, h) * 0.8
        c.fill(colour, whole_heart(w / 2, h / 2 + 2 - lift, size))
        c.fill(alpha(WHITE, 0.4), ellipse(w / 2 - size * 0.26, h / 2 - size * 0.2 - lift, size * 0.1, size * 0.07))
    return draw


gif("square_cupid_blueHeart.gif", 120, 76, 4, 15)(floating_heart(SKY))
gif("square_cupid_yellowHeart.gif", 195, 112, 4, 15)(floating_heart(GOLD))
gif("square_cupid_redHeart.gif", 200, 124, 4, 15)(floating_heart(PINK))


# The cupid: a winged child's round head and body behind a drawn bow on the left; as it shoots, the
# arrow flies off to the right over three more frames.
@gif("square_cupid_sendArrow.gif", 320, 303, 4, 12)
def _(c, w, h, frame):
    c.fill(WHITE, union(ellipse(28, 150, 22, 34), ellipse(40, 132, 18, 28)))
    c.fill(LINE, union(ring(28, 150, 22, 1), ring(40, 132, 18, 1)))
    c.fill((255, 214, 186, 255), union(circle(66, 142, 20), ellipse(66, 190, 18, 26)))
    c.fill(INK, union(circle(60, 138, 2), circle(72, 138, 2)))
    c.fill(ROSE, minus(ring(66, 147, 8, 2), rect(50, 130, 82, 147)))
    bow = minus(ring(80, 190, 46, 4), rect(0, 120, 80, 260))
    c.fill((150, 90, 50, 255), bow)
    c.fill(GREY, stroke([(80, 144), (100 if frame == 0 else 84, 190), (80, 236)], 1.5))
    x = (100, 160, 220, 280)[frame]
    c.fill((150, 90, 50, 255), stroke([(x - 60, 190), (x, 190)], 3))
    c.fill(PINK, polygon((x, 182), (x + 16, 190), (x, 198)))
    c.fill(ROSE, union(polygon((x - 60, 190), (x - 70, 182), (x - 64, 190)), polygon((x - 60, 190), (x - 70, 198), (x - 64, 190))))


# Together: two hearts beating in turn while the service looks for a match.
@gif("square_together_heart.gif", 105, 131, 2, 40)
def _(c, w, h, frame):
    big, small = (58, 44) if frame == 0 else (48, 54)
    c.fill(ROSE, whole_heart(38, 52, big))
    c.fill(PINK, whole_heart(68, 84, small))


HELP_PAGES = {f"help_0{n}{suffix}@2x.jpg": (height, n) for n in (1, 2) for suffix, height in (("", 960), ("-568h", 1136))}


# The together screen's background, a JPEG as its name says.
def together_background(c, w, h):
    c.fill(vertical((255, 240, 226, 255), (250, 205, 190, 255), 0, h))
    for x, y, r in ((90, 140, 70), (540, 300, 90), (150, 760, 110), (520, 860, 60)):
        c.fill(alpha(WHITE, 0.5), circle(x, y, r))


def wanted(file, names):
    """Whether a file is one of the bundle names asked for on the command line (all when none is)."""
    stem, dot, extension = file.rpartition(".")
    bare = stem.removesuffix("@2x")
    return not names or bare in names or f"{bare}.{extension}" in names


def main(names):
    TARGET.mkdir(parents=True, exist_ok=True)
    written = 0
    for file, (width, height, scale, draw) in sorted(IMAGES.items()):
        if wanted(file, names):
            canvas = Canvas(width, height, scale)
            draw(canvas, width, height)
            (TARGET / file).write_bytes(canvas.png())
            written += 1
    for file, (height, number) in sorted(HELP_PAGES.items()):
        if wanted(file, names):
            page = Canvas(640, height, 1)
            help_page(number, height)(page, 640, height)
            (TARGET / file).write_bytes(page.jpeg())
            written += 1
    for file, (width, height, draw) in sorted(JPEGS.items()):
        if wanted(file, names):
            backdrop = Canvas(width, height, 2)
            draw(backdrop, width, height)
            (TARGET / file).write_bytes(backdrop.jpeg())
            written += 1
    for file, (width, height, frames, delay, draw) in sorted(GIFS.items()):
        if wanted(file, names):
            canvases = [Canvas(width, height, 2) for _ in range(frames)]
            for frame, canvas in enumerate(canvases):
                draw(canvas, width, height, frame)
            (TARGET / file).write_bytes(gif_bytes(canvases, delay))
            written += 1
    if wanted("togetherBg@2x.jpg", names):
        together = Canvas(640, 960, 1)
        together_background(together, 640, 960)
        (TARGET / "togetherBg@2x.jpg").write_bytes(together.jpeg())
        written += 1
    table = {f"[{name}]": f"{number:03d}" for number, name in enumerate(EMOTICON_NAMES, 1)}
    (TARGET.parent / "emoticon.plist").write_text(json.dumps(table, indent=2, ensure_ascii=False) + "\n")
    print(f"wrote {written} images to {TARGET} and the emoticon table")

if __name__ == "__main__":
    main(set(sys.argv[1:]))
