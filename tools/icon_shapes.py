"""Small geometry kit shared by the icon-font and artwork generators.

Shapes are shapely geometries in a y-up design space. Strokes become filled
outlines (shapely's buffer), so every drawing ends up as plain polygons that a
font or an SVG path can hold. Needs Debian's python3-shapely.
"""

import math

from shapely import affinity
from shapely.geometry import LineString, MultiPolygon, Point, Polygon, box
from shapely.geometry.polygon import orient
from shapely.ops import unary_union

RESOLUTION = 24  # segments per quarter circle


def circle(cx, cy, r):
    return Point(cx, cy).buffer(r, resolution=RESOLUTION)


def ring(cx, cy, r, width):
    return circle(cx, cy, r + width / 2).difference(circle(cx, cy, r - width / 2))


def stroke(points, width, cap="round", join="round"):
    caps = {"round": 1, "flat": 2, "square": 3}
    joins = {"round": 1, "mitre": 2, "bevel": 3}
    return LineString(points).buffer(width / 2, resolution=RESOLUTION,
                                     cap_style=caps[cap], join_style=joins[join])


def arc_points(cx, cy, r, start_deg, end_deg, steps=64):
    return [(cx + r * math.cos(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
             cy + r * math.sin(math.radians(start_deg + (end_deg - start_deg) * i / steps)))
            for i in range(steps + 1)]


def arc(cx, cy, r, start_deg, end_deg, width, cap="round"):
    return stroke(arc_points(cx, cy, r, start_deg, end_deg), width, cap)


def rect(x0, y0, x1, y1):
    return box(min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1))


def rounded_rect(x0, y0, x1, y1, radius):
    return rect(x0 + radius, y0 + radius, x1 - radius, y1 - radius).buffer(radius, resolution=RESOLUTION)


def rounded_rect_outline(x0, y0, x1, y1, radius, width):
    """Outline centred on the given rectangle's edge."""
    outer = rounded_rect(x0 - width / 2, y0 - width / 2, x1 + width / 2, y1 + width / 2, radius + width / 2)
    inner = rounded_rect(x0 + width / 2, y0 + width / 2, x1 - width / 2, y1 - width / 2, max(radius - width / 2, 0.0))
    return outer.difference(inner)


def polygon(points):
    return Polygon(points)


def union(*shapes):
    return unary_union(list(shapes))


def rotate(shape, degrees, origin=(500, 500)):
    return affinity.rotate(shape, degrees, origin=origin)


def translate(shape, dx, dy):
    return affinity.translate(shape, dx, dy)


def scale(shape, sx, sy, origin=(0, 0)):
    return affinity.scale(shape, sx, sy, origin=origin)


def polygons_of(shape):
    if shape.is_empty:
        return []
    if isinstance(shape, Polygon):
        return [shape]
    if isinstance(shape, MultiPolygon):
        return list(shape.geoms)
    return [g for part in getattr(shape, "geoms", []) for g in polygons_of(part)]


def contours(shape, clockwise_outer, tolerance=0.0):
    """Closed point lists (last point not repeated) of every ring of every
    polygon: outer rings in the asked direction, holes the other way, so the
    nonzero fill rule shows the holes."""
    result = []
    for poly in polygons_of(shape):
        if tolerance:
            poly = poly.simplify(tolerance, preserve_topology=True)
        poly = orient(poly, sign=-1.0 if clockwise_outer else 1.0)
        for ring_ in [poly.exterior] + list(poly.interiors):
            pts = list(ring_.coords)[:-1]
            if len(pts) >= 3:
                result.append(pts)
    return result
