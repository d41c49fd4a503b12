"""The cad_screen kind: a scene drawn by LibreCAD in its own window, snipped
from a screenshot of its drawing area, with the truth read off two twin
drawings of the same view.

LibreCAD draws without smoothing, so a twin drawing that holds only the texts,
each line in a colour of its own, gives every line's ink exactly; its box is
the tightest rectangle along the line's angle around that ink. A second twin
holds only the marks (lone circles, dimension ticks, valve and level symbols)
and gives their places, kept as the snip's geometry.
"""

import os
import tempfile

import ezdxf
import numpy
from PIL import Image

from cad_scenes import make_scene, text_frame
from librecad_screen import set_view

# Where the snip stands in the drawing area, clear of the origin marks that
# LibreCAD draws at the area's top right corner.
TILE = (30, 40)
# Pixels per dimension unit of the stroke fonts' spacing, for the linetypes.
LINETYPE_SCALE = 12.0


def unique_colour(index):
    return (255 - index, 60 + (index * 37) % 190, 90 + (index * 53) % 160)


def write_drawing(path, scene, screen, texts=True, geometry=True, marks=True,
                  unique_texts=False, unique_marks=False, grid=False):
    doc = ezdxf.new("R2010", setup=True)
    doc.header["$LTSCALE"] = LINETYPE_SCALE / screen.factor
    msp = doc.modelspace()
    f = screen.factor

    def world(x, y):
        return screen.to_world(TILE[0] + x, TILE[1] + y)

    for font in sorted({text["font"] for text in scene.texts}):
        doc.styles.new(font, dxfattribs={"font": font + ".lff"})
    if geometry:
        for x0, y0, x1, y1, colour, linetype in scene.lines:
            msp.add_line(world(x0, y0), world(x1, y1),
                         dxfattribs={"color": colour, "linetype": linetype})
        for cx, cy, r, colour in scene.circles:
            msp.add_circle(world(cx, cy), r / f, dxfattribs={"color": colour})
        for cx, cy, r, start, end, colour in scene.arcs:
            msp.add_arc(world(cx, cy), r / f, start, end, dxfattribs={"color": colour})
    if marks:
        for index, mark in enumerate(scene.marks):
            attributes = {"color": mark["colour"]}
            drawn = []
            for x0, y0, x1, y1 in mark["lines"]:
                drawn.append(msp.add_line(world(x0, y0), world(x1, y1), dxfattribs=attributes))
            for cx, cy, r in mark["circles"]:
                drawn.append(msp.add_circle(world(cx, cy), r / f, dxfattribs=attributes))
            if unique_marks:
                for entity in drawn:
                    entity.rgb = unique_colour(index)
    if texts:
        for index, text in enumerate(scene.texts):
            entity = msp.add_text(text["text"], dxfattribs={
                "style": text["font"], "height": text["height"] / f,
                "rotation": text["angle"], "insert": world(text["x"], text["y"]),
                "color": text["colour"]})
            if unique_texts:
                entity.rgb = unique_colour(index)
    set_view(doc, grid)
    doc.saveas(path)


def ink(image, colour):
    """Pixel columns and rows of one colour."""
    ys, xs = numpy.nonzero(numpy.all(image == colour, axis=2))
    return xs, ys


def oriented_box(xs, ys, angle):
    """Corners, in reading order, of the tightest box along angle (degrees
    counterclockwise) around the pixels."""
    (ux, uy), _ = text_frame(angle)
    vx, vy = -uy, ux  # down the glyphs
    cx, cy = xs + 0.5, ys + 0.5
    along, across = cx * ux + cy * uy, cx * vx + cy * vy
    pad_u, pad_v = 0.5 * (abs(ux) + abs(uy)), 0.5 * (abs(vx) + abs(vy))
    a0, a1 = along.min() - pad_u, along.max() + pad_u
    b0, b1 = across.min() - pad_v, across.max() + pad_v
    box = []
    for a, b in ((a0, b0), (a1, b0), (a1, b1), (a0, b1)):
        box += [round(a * ux + b * vx, 1), round(a * uy + b * vy, 1)]
    return box


def make_cad_screen(rng, number, screen):
    scene = make_scene(rng, number)
    grid = rng.random() < 0.3
    crop = (TILE[0], TILE[1], TILE[0] + scene.width, TILE[1] + scene.height)
    with tempfile.TemporaryDirectory(prefix="cad-screen-") as workdir:
        paths = [os.path.join(workdir, name) for name in ("scene.dxf", "texts.dxf", "marks.dxf")]
        write_drawing(paths[0], scene, screen, grid=grid)
        write_drawing(paths[1], scene, screen, geometry=False, marks=False, unique_texts=True)
        write_drawing(paths[2], scene, screen, texts=False, geometry=False, unique_marks=True)
        texts = shoot_until(screen, paths[1], crop, lambda image: all(
            len(ink(image, unique_colour(index))[0]) for index in range(len(scene.texts))))
        inks = [ink(texts, unique_colour(index)) for index in range(len(scene.texts))]
        marks = shoot_until(screen, paths[2], crop, lambda image: all(
            len(ink(image, unique_colour(index))[0]) for index in range(len(scene.marks))),
                            bool(scene.marks))
        mark_inks = [ink(marks, unique_colour(index)) for index in range(len(scene.marks))]
        # The scene's picture must show every line's ink and every mark.
        picture = shoot_until(screen, paths[0], crop, lambda image: all(
            shown(image, xs, ys) for xs, ys in inks + mark_inks))
    lines = []
    for text, (xs, ys) in zip(scene.texts, inks):
        lines.append({"text": text["text"], "box": oriented_box(xs, ys, text["angle"]),
                      "font": text["font"] + ".lff"})
    geometry = []
    for mark, (xs, ys) in zip(scene.marks, mark_inks):
        x0, y0, x1, y1 = int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1
        geometry.append({"kind": mark["kind"], "box": [x0, y0, x1, y0, x1, y1, x0, y1]})
    return Image.fromarray(picture), lines, geometry


def shown(image, xs, ys):
    """Whether the picture has ink at nearly all of these pixels."""
    return numpy.count_nonzero(image[ys, xs].any(axis=1)) >= 0.95 * len(xs)


def shoot_until(screen, path, crop, complete, inked=True, tries=3):
    """The snip's part of LibreCAD's drawing area, shot again while LibreCAD
    shows the drawing incomplete (it paints late on a busy machine)."""
    for _ in range(tries):
        image = numpy.asarray(screen.shoot(path, inked).crop(crop))
        if complete(image):
            return image
    raise RuntimeError(f"LibreCAD did not draw all of {os.path.basename(path)} "
                       f"in {tries} tries")
