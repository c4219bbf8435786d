#!/usr/bin/env python3
"""Writes the application's own bundle images into resources/images/: flat colours, gradients,
rounded rectangles and simple geometric glyphs, drawn here from scratch.

Run by hand when an image changes; the build and the tests only read the committed files:

    scripts/generate-bundle-images.py

Image::imageNamed("name") looks for "name.png" (or the extension the name carries) and
"name@2x.png" beside it, so each image is written once, at twice its size in points, as
"<stem>@2x<extension>". A few images are written at their point size only: the tablet prompt's
full-screen pattern (to keep the file small; it is a gradient) and the help pages, whose names
already carry "@2x" and fill their page whatever their size. The help pages are JPEG files as their
names say; they are written as baseline JPEGs in which every 8 x 8 block is one flat colour, which
keeps the encoder a few lines long.

The script writes only the files it draws and leaves every other file of the folder alone.
Needs python3 and its standard library only.
"""

import json
import math
import pathlib
import struct
import zlib

TARGET = pathlib.Path(__file__).resolve().parent.parent / "resources" / "images"

# The application's colours.
PINK = (228, 35, 81, 255)
DARK_PINK = (196, 25, 64, 255)
ROSE = (245, 117, 146, 255)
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
# Shapes: functions of a point (in points) that say whether it lies inside.


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded(x0, y0, x1, y1, r, corners="tl tr bl br"):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = x0 + r if x < x0 + r else x1 - r if x > x1 - r else None
        cy = y0 + r if y < y0 + r else y1 - r if y > y1 - r else None
        if cx is None or cy is None:
            return True
        corner = ("t" if cy < (y0 + y1) / 2 else "b") + ("l" if cx < (x0 + x1) / 2 else "r")
        return corner not in corners or (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring(cx, cy, r, width):
    return lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(*points):
    def inside(x, y):
        result = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                result = not result
        return result

    return inside


def stroke(points, width):
    """A polyline with round joins and ends."""

    def near(x, y, a, b):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy or 1)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2

    return lambda x, y: any(near(x, y, a, b) for a, b in zip(points, points[1:]))


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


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
# Painting: a canvas measured in points, with pixels of 1 / scale points.


def vertical(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, max(0.0, min(1.0, (y - y0) / ((y1 - y0) or 1))))


class Canvas:
    SAMPLES = 3  # per side of a pixel: the shapes' edges are anti-aliased by counting covered samples

    def __init__(self, width, height, scale):
        self.scale = scale
        self.width = round(width * scale)
        self.height = round(height * scale)
        self.pixels = bytearray(self.width * self.height * 4)

    def blend(self, index, colour, coverage):
        a = colour[3] / 255 * coverage
        if a <= 0:
            return
        old = self.pixels[index:index + 4]
        out_a = a + old[3] / 255 * (1 - a)
        for c in range(3):
            self.pixels[index + c] = round((colour[c] * a + old[c] * old[3] / 255 * (1 - a)) / out_a)
        self.pixels[index + 3] = round(out_a * 255)

    def fill(self, paint, shape=None, box=None):
        """Paints a colour, or a function of the point giving one, where the shape covers."""
        x0, y0, x1, y1 = [round(v * self.scale) for v in box] if box else (0, 0, self.width, self.height)
        x0, y0, x1, y1 = max(x0, 0), max(y0, 0), min(x1, self.width), min(y1, self.height)
        n = self.SAMPLES
        for py in range(y0, y1):
            for px in range(x0, x1):
                centre = ((px + 0.5) / self.scale, (py + 0.5) / self.scale)
                colour = paint(*centre) if callable(paint) else paint
                if shape is None:
                    coverage = 1.0
                else:
                    hits = sum(shape((px + (i + 0.5) / n) / self.scale, (py + (j + 0.5) / n) / self.scale)
                               for i in range(n) for j in range(n))
                    coverage = hits / (n * n)
                self.blend((py * self.width + px) * 4, colour, coverage)

    def gradient(self, top, bottom):
        """Fills the whole canvas with a vertical gradient, a row at a time (fast enough for backgrounds)."""
        for py in range(self.height):
            colour = bytes(mix(top, bottom, py / max(self.height - 1, 1)))
            self.pixels[py * self.width * 4:(py + 1) * self.width * 4] = colour * self.width


def png_bytes(canvas):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    stride = canvas.width * 4
    rows = b"".join(b"\0" + bytes(canvas.pixels[y * stride:(y + 1) * stride]) for y in range(canvas.height))
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


# Baseline JPEG in which every 8 x 8 block carries only its mean (the DC coefficient): quantisation
# of 1, chroma at half resolution (one 16 x 16 unit: four luma blocks, then one block of each chroma
# component), a DC table that gives "no change from the previous block" a one-bit code (flat
# pictures are mostly that), and an AC table whose only code is the end of the block.
DC_BITS = [1] * 12 + [0] * 4
DC_VALUES = list(range(12))


def huffman_codes(bits, values):
    codes, code, k = {}, 0, 0
    for length, count in enumerate(bits, 1):
        for _ in range(count):
            codes[values[k]] = (code, length)
            code, k = code + 1, k + 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out, self.value, self.count = bytearray(), 0, 0

    def write(self, value, length):
        for i in range(length - 1, -1, -1):
            self.value = (self.value << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.value)
                if self.value == 0xFF:
                    self.out.append(0)
                self.value, self.count = 0, 0

    def flush(self):
        if self.count:
            self.write((1 << (8 - self.count)) - 1, 8 - self.count)
        return bytes(self.out)


def ycc(blocks, x, y):
    r, g, b = blocks.pixels[(y * blocks.width + x) * 4:(y * blocks.width + x) * 4 + 3]
    return (0.299 * r + 0.587 * g + 0.114 * b, 128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
            128 + 0.5 * r - 0.418688 * g - 0.081312 * b)


def jpeg_bytes(blocks):
    """blocks: an opaque canvas of one pixel per 8 x 8 block, with even width and height."""
    def segment(marker, data):
        return struct.pack(">BBH", 0xFF, marker, len(data) + 2) + data

    dc = huffman_codes(DC_BITS, DC_VALUES)
    bits, previous = BitWriter(), [0, 0, 0]

    def block(component, level):
        value = round(8 * (level - 128))  # The DC term of a flat block of that level.
        diff, previous[component] = value - previous[component], value
        size = abs(diff).bit_length()
        bits.write(*dc[size])
        bits.write(diff if diff >= 0 else diff + (1 << size) - 1, size)
        bits.write(0, 1)  # End of block.

    for y in range(0, blocks.height, 2):
        for x in range(0, blocks.width, 2):
            unit = [ycc(blocks, x + dx, y + dy) for dy in (0, 1) for dx in (0, 1)]
            for luma, _, _ in unit:
                block(0, luma)
            for component in (1, 2):
                block(component, sum(colour[component] for colour in unit) / 4)
    width, height = blocks.width * 8, blocks.height * 8
    components = bytes([1, 0x22, 0, 2, 0x11, 0, 3, 0x11, 0])
    return (b"\xFF\xD8" + segment(0xDB, b"\0" + b"\1" * 64)
            + segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + components)
            + segment(0xC4, b"\x00" + bytes(DC_BITS) + bytes(DC_VALUES))
            + segment(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\x00")
            + segment(0xDA, b"\3" + b"".join(bytes([i, 0]) for i in (1, 2, 3)) + b"\0\x3F\0")
            + bits.flush() + b"\xFF\xD9")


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


for name, colours in {"login_btn_nor.png": (ROSE, PINK, DARK_PINK), "login_btn_hi.png": (PINK, DARK_PINK, DARK_PINK),
                      "register_btn_nor.png": (WHITE, PAPER, LINE), "register_btn_hi.png": (PAPER, LINE, GREY),
                      "btn_normal": (ROSE, PINK, DARK_PINK), "btn_pressed": (PINK, DARK_PINK, DARK_PINK)}.items():
    image(name, 145, 40)(button(*colours))

image("reg_red.png", 250, 46)(button(ROSE, PINK, DARK_PINK, 6))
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


def cell(fill, corners):
    def draw(c, w, h):
        c.fill(LINE, rounded(0, 0, w, h, 8, corners))
        c.fill(fill, rounded(1, 1, w - 1, h - (0 if "b" not in corners else 1), 7, corners))

    return draw


# 0: the only row of a section, 1: a first row, 2: a row between, 3: a last row.
for index, corners in enumerate(["tl tr bl br", "tl tr", "", "bl br"]):
    image(f"more_cell_bg_{index}", 300, 44)(cell(WHITE, corners))
    image(f"more_cell_selectbg_{index}", 300, 44)(cell(PALE_ROSE, corners))


@image("login_tiptab_bg", 11, 11)
def _(c, w, h):
    c.fill(LINE, rounded(0, 0, w, h, 5))
    c.fill(WHITE, rounded(1, 1, w - 1, h - 1, 4))


@image("get_pwd_bg", 21, 35)
def _(c, w, h):
    c.fill(LINE, rounded(0, 0, w, h, 6))
    c.fill(WHITE, rounded(1, 1, w - 1, h - 1, 5))


@image("home_background", 16, 16)
def _(c, w, h):
    c.fill(PAPER)
    c.fill((240, 236, 230, 255), circle(4, 4, 1.2))
    c.fill((240, 236, 230, 255), circle(12, 12, 1.2))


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


image("myPhoto_Bg", 80, 110)(photo_frame(False))
image("myPhoto_addBg", 80, 110)(photo_frame(True))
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
    c.fill(PINK, rounded(62, 17, 195, 33, 8))
    c.fill(WHITE, union(*(circle(82 + 18 * i, 25, 3) for i in range(6))))


@image("reg_logo", 160, 60)
def _(c, w, h):
    c.fill(PINK, bird(2, -4, 64))
    c.fill(ROSE, rounded(66, 22, 158, 38, 8))


@image("reg_bg_b", 320, 120)
def _(c, w, h):
    for i, x in enumerate(range(-40, 360, 80)):
        c.fill(alpha(ROSE if i % 2 else PINK, 0.12), ellipse(x + 40, 120, 70, 60 + 10 * (i % 3)), (x - 40, 40, x + 120, 120))


@image("vertify_bg.png", 320, 200)
def _(c, w, h):
    c.fill(PAPER)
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


# The nine chat backgrounds: a tile for the chooser and the full picture behind a chat.
CHAT_COLOURS = [(PAPER, (236, 230, 220, 255)), ((255, 240, 244, 255), (250, 205, 216, 255)),
                ((232, 244, 255, 255), (190, 220, 245, 255)), ((236, 248, 236, 255), (196, 228, 200, 255)),
                ((255, 248, 228, 255), (246, 222, 170, 255)), ((244, 238, 252, 255), (212, 196, 236, 255)),
                ((230, 248, 248, 255), (184, 228, 228, 255)), ((250, 240, 232, 255), (228, 200, 180, 255)),
                ((70, 66, 78, 255), (34, 32, 40, 255))]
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
    c.fill(alpha(CHARCOAL, 0.35), rounded(0, 0, w, h, 8))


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
image("account_btn", 17, 31)(button(WHITE, PAPER, LINE, 6))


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
        c.fill(ROSE, union(*(circle(10 + 7 * i, 9.5, 1.6) for i in range(3))))

    return draw


image("mail_-.png", 77, 19)(expand_pill(False))
image("mail_+.png", 77, 19)(expand_pill(True))
image("history_image.png", 30, 32)(button(WHITE, PAPER, LINE, 6))
image("more_list_buy", 69, 28)(button(ROSE, PINK, DARK_PINK, 6))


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
    for x in (95, 432):  # Where the prompt's two buttons lie.
        c.fill(alpha(WHITE, 0.85), rounded(x, 859, x + 264, 925, 12), (x, 859, x + 264, 925))


def help_page(number, height):
    def draw(c, w, h):
        c.fill(vertical(PALE_ROSE, ROSE, 0, h))
        c.fill(WHITE, rounded(80, 160, w - 80, h - 240, 48))
        c.fill(PINK, bird(200, 260, 240))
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
image("photo_bg_120", 59, 71)(lambda c, w, h: (c.fill(LINE, rect(0, 0, w, h)), c.fill(PAPER, rect(2, 2, w - 2, h - 2)),
                                               c.fill(GREY, union(circle(29.5, 28, 9), ellipse(29.5, 58, 18, 12)))))
image("no_photo_list", 190, 25)(lambda c, w, h: (c.fill(PAPER, rounded(0, 0, w, h, 6)),
                                                 c.fill(LINE, union(*(rect(20 + 40 * i, 10, 50 + 40 * i, 15) for i in range(4))))))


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
    c.fill(PINK, rounded(0, 0, w, h, 10))
    c.fill(WHITE, union(rounded(8, 5, 22, 14, 3), polygon((10, 13), (10, 18), (15, 13))))
    c.fill(WHITE, union(*(rect(27 + 8 * i, 9, 31 + 8 * i, 12) for i in range(4))))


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


image("userinfo_head_bg", 16, 16)(lambda c, w, h: (c.fill(PALE_ROSE), c.fill(alpha(ROSE, 0.25), circle(8, 8, 1.5))))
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


image("orginBtnBg", 60, 36)(button(GOLD, ORANGE, (214, 104, 20, 255), 8))
image("blueBtnBg", 60, 36)(button((120, 185, 240, 255), SKY, (40, 110, 190, 255), 8))


def member_silhouette(colour):
    def draw(c, w, h):
        c.fill(WHITE, rounded(0, 0, w, h, 10))
        c.fill(colour, union(circle(76, 48, 24), ellipse(76, 118, 44, 36)), (20, 20, 133, 132))
    return draw


image("sex_m", 153, 132)(member_silhouette(SKY))
image("sex_f", 153, 132)(member_silhouette(ROSE))


HELP_PAGES = {f"help_0{n}{suffix}@2x.jpg": (height, n) for n in (1, 2) for suffix, height in (("", 960), ("-568h", 1136))}


# The together screen's background, a JPEG as its name says.
def together_background(c, w, h):
    c.fill(vertical((255, 240, 226, 255), (250, 205, 190, 255), 0, h))
    for x, y, r in ((90, 140, 70), (540, 300, 90), (150, 760, 110), (520, 860, 60)):
        c.fill(alpha(WHITE, 0.5), circle(x, y, r))


def main():
    TARGET.mkdir(parents=True, exist_ok=True)
    for file, (width, height, scale, draw) in sorted(IMAGES.items()):
        canvas = Canvas(width, height, scale)
        draw(canvas, width, height)
        (TARGET / file).write_bytes(png_bytes(canvas))
    for file, (height, number) in sorted(HELP_PAGES.items()):
        blocks = Canvas(640, height, 1 / 8)
        help_page(number, height)(blocks, 640, height)
        (TARGET / file).write_bytes(jpeg_bytes(blocks))
    together = Canvas(640, 960, 1 / 8)
    together_background(together, 640, 960)
    (TARGET / "togetherBg@2x.jpg").write_bytes(jpeg_bytes(together))
    table = {f"[{name}]": f"{number:03d}" for number, name in enumerate(EMOTICON_NAMES, 1)}
    (TARGET.parent / "emoticon.plist").write_text(json.dumps(table, indent=2, ensure_ascii=False) + "\n")
    print(f"wrote {len(IMAGES) + len(HELP_PAGES) + 1} images to {TARGET} and the emoticon table")


if __name__ == "__main__":
    main()
