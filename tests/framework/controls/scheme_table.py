#!/usr/bin/env python3
"""Expected colours of every colour scheme, worked out apart from the C++ code.

Writes the table that look_schemes_test.cpp includes:
    python3 tests/framework/controls/scheme_table.py > tests/framework/controls/scheme_table.inc
The scheme parameters below are typed in their own form on purpose, so a slip
in either this file or the program's tables shows up as a failing row.
"""


def round_half_even(num, den):
    q, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and q % 2 == 1):
        q += 1
    return q


def luminance(rgb, percent):
    r, g, b = (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255
    mx, mn = max(r, g, b), min(r, g, b)
    lum = (240 * (mx + mn) + 255) // 510
    if mx == mn:
        sat, hue = 0, 160
    else:
        d = mx - mn
        if lum <= 120:
            sat = (240 * d + (mx + mn) // 2) // (mx + mn)
        else:
            sat = (240 * d + (510 - mx - mn) // 2) // (510 - mx - mn)
        rd, gd, bd = (((mx - c) * 40 + d // 2) // d for c in (r, g, b))
        hue = bd - gd if r == mx else (80 + rd - bd if g == mx else 160 + gd - rd)
        hue += 240 if hue < 0 else (-240 if hue > 240 else 0)
    lum = max(0, min(100, percent)) * 255 // 100
    if sat == 0:
        return "%02X" % min(255, round_half_even(lum * 255, 240)) * 3
    if lum <= 120:
        m2 = lum * (sat + 240) + 120          # over 240
    else:
        m2 = 240 * (lum + sat) - (lum * sat + 120)
    m1 = 480 * lum - m2

    def part(h):
        h += 240 if h < 0 else (-240 if h > 240 else 0)
        if h < 40:
            return round_half_even(40 * m1 + (m2 - m1) * h + 4800, 9600)
        if h < 120:
            return round_half_even(m2, 240)
        if h < 160:
            return round_half_even(40 * m1 + (m2 - m1) * (160 - h) + 4800, 9600)
        return round_half_even(m1, 240)

    return "".join("%02X" % max(0, min(255, round_half_even(part(h) * 255 + 120, 240)))
                   for h in (hue + 80, hue, hue - 80))


BASES = [  # primary, secondary per scheme, in scheme order
    "FF782F", "2D96FF", "A953FF", "FF1CFF", "FF0000", "6CC600", "000000", "B3B300", "008080",
    "8080C0", "D5D02F", "804040", "9E417B",
    ("FFFF00", "5CD900"), ("FFFF00", "FF0000"), ("00FFFF", "0080FF"), ("ACFF00", "27FD02"),
] + [(p, "000000") for p in ("FF782F", "005797", "5700AE", "FF1CFF", "A60000", "489100",
                             "A6A600", "008080", "8080C0", "D5D02F", "804040", "9E417B")] \
  + [("C0C0C0", s) for s in ("FFA275", "5EAEFF", "A953FF", "FF6CFF", "FF8080", "80FF00",
                             "B3B300", "008080", "8080C0", "D5D02F", "804040", "9E417B")] \
  + [("FFFFFF", s) for s in ("FF8D51", "3C9DFF", "A448FF", "FF1CFF", "FF0000", "66B900",
                             "B3B300", "008080", "8080C0", "D5D02F", "804040", "9E417B")] \
  + [("000000", s) for s in ("FF782F", "2D96FF", "A953FF", "FF1CFF", "FF0000", "6CC600",
                             "B3B300", "008080", "8080C0", "D5D02F", "804040", "9E417B")] \
  + [("FFFFFF", "000000")]
BASES = [b if isinstance(b, tuple) else (b, b) for b in BASES]
assert len(BASES) == 66

# Object colours: (percent, base) with base "P" or "S".
GROUPS = {
    "A": dict(s=-5, e=-10, split=None, back=(90, 30, "S"), line1=(85, 35, "P"), line2=(80, 20, "S"),
              frame=(35, 40, 90, "S"), font=30, white=False),
    "B": dict(s=-15, e=-20, split=None, back=(90, 30, "S"), line1=(87, 25, "P"), line2=(87, 25, "S"),
              frame=(20, 30, 90, "S"), font=30, white=False),
    "C": dict(s=-50, e=-90, split=None, back=(20, 90, "S"), line1=(40, 85, "S"), line2=(25, 95, "S"),
              frame=(5, 25, 90, "P"), font=95, white=True),
    "D": dict(s=5, e=-20, split=(5, -20), back=(90, 30, "S"), line1=(85, 25, "P"), line2=(85, 25, "S"),
              frame=(20, 30, 90, "S"), font=30, white=False),
    "E": dict(s=20, e=-5, split=None, back=(96, 30, "S"), line1=(91, 35, "S"), line2=(86, 25, "S"),
              frame=(50, 60, 95, "S"), font=30, white=False),
    "F": dict(s=-60, e=-100, split=(-40, -70), back=(5, 90, "P"), line1=(20, 85, "P"),
              line2=(10, 95, "P"), frame=(5, 40, 90, "S"), font=95, white=True),
    "G": dict(s=-5, e=-10, split=None, back=(90, 30, "S"), line1=(85, 30, "P"), line2=(80, 15, "S"),
              frame=(35, 35, 90, "S"), font=20, white=False),
}


def group_of(n):
    for g, lo, hi in (("A", 0, 12), ("B", 13, 16), ("C", 17, 28), ("D", 29, 40), ("E", 41, 52),
                      ("F", 53, 64), ("G", 65, 65)):
        if lo <= n <= hi:
            return g


# Departures from the group, as (field, value) pairs.
EXCEPTIONS = {
    1: "border=20 sel=35", 2: "border=20 sel=35", 4: "border=20 sel=35",
    3: "s=-10 e=-15 border=15 sel=30 font=25",
    5: "s=-10 e=-35 l1=90 lf1=30 l2=85 lf2=15 border=20 sel=30 font=20",
    6: "lf1=30 lf2=15 border=20 sel=35",
    7: "s=-10 e=-30 lf1=25 lf2=15 border=20 sel=30 font=20",
    8: "s=-10 e=-35 lf1=30 lf2=15 border=20 sel=25 font=20",
    10: "s=-10 e=-20 sel=35 font=20",
    11: "s=-10 e=-15 sel=35 font=20", 12: "s=-10 e=-15 sel=35 font=20",
    13: "e=-40 font=20",
    16: "s=-30 e=-50 font=10",
    19: "s=-40",
    29: "border=30 sel=40",
    34: "font=20", 35: "font=20", 38: "font=20",
    36: "sel=20 font=20",
    44: "border=45 sel=55",
    45: "font=20",
    46: "e=-20 border=35 sel=40 font=20",
    47: "e=-20 border=32 sel=35 self=100 font=20",
    48: "e=-10 border=30 sel=35 self=100 font=20",
    50: "e=-15 sel=45 self=100 font=20",
    56: "sel=30", 57: "sel=30",
    58: "sel=25", 59: "sel=25", 60: "sel=25",
    62: "s2=-45 e2=-75 sel=20",
}


def scheme_row(n):
    g = GROUPS[group_of(n)]
    v = dict(s=g["s"], e=g["e"], l1=g["line1"][0], lf1=g["line1"][1], l2=g["line2"][0],
             lf2=g["line2"][1], border=g["frame"][0], sel=g["frame"][1], self=g["frame"][2],
             font=g["font"])
    if g["split"]:
        v["s2"], v["e2"] = g["split"]
    for item in EXCEPTIONS.get(n, "").split():
        k, val = item.split("=")
        v[k] = int(val)
    p, s = (int(x, 16) for x in BASES[n])
    base = {"P": p, "S": s}
    L = luminance

    def look(a, b, so, eo, lums):
        return [L(a if i % 2 == 0 else b, (so if i % 2 == 0 else eo) + x) for i, x in enumerate(lums)]

    if p == s:
        normal = look(p, p, v["s"], v["e"], (95, 85, 60, 70, 50, 60))
        focus = look(p, p, v["s"], v["e"], (90, 80, 55, 65, 45, 55))
        hot = look(p, p, v["s"], v["e"], (85, 75, 50, 60, 40, 50))
    elif g["split"]:
        normal = look(p, p, v["s"], v["e"], (90, 90, 65, 65, 55, 55))
        focus = look(s, s, v["s2"], v["e2"], (85, 85, 60, 60, 50, 50))
        hot = look(s, s, v["s2"], v["e2"], (80, 80, 55, 55, 45, 45))
    else:
        normal = look(p, s, v["s"], v["e"], (90, 90, 65, 65, 55, 55))
        focus = look(p, s, v["s"], v["e"], (85, 85, 60, 60, 50, 50))
        hot = look(p, s, v["s"], v["e"], (80, 80, 55, 55, 45, 45))
    fb = base[g["frame"][3]]
    objects = [L(base[g["back"][2]], g["back"][0]), L(base[g["back"][2]], g["back"][1]),
               L(base[g["line1"][2]], v["l1"]), L(base[g["line1"][2]], v["lf1"]),
               L(base[g["line2"][2]], v["l2"]), L(base[g["line2"][2]], v["lf2"]),
               L(fb, v["border"]), L(fb, v["sel"]), L(fb, v["self"]), L(s, v["font"]),
               "FFFFFF" if g["white"] else "000000"]
    return normal, focus, hot, objects


def main():
    print("// Generated by tests/framework/controls/scheme_table.py; do not edit. Regenerate with")
    print("//   python3 tests/framework/controls/scheme_table.py > tests/framework/controls/scheme_table.inc")
    print("// Per scheme: normal, focus and hot sets (gradient, border and ring, start and end")
    print("// of each), then back, back font, line 1, line font 1, line 2, line font 2, border,")
    print("// sel, sel font, font and contrast font.")
    for n in range(66):
        normal, focus, hot, objects = scheme_row(n)
        print("{%d, \"%s\", \"%s\", \"%s\",\n \"%s\"}," % (
            n, " ".join(normal), " ".join(focus), " ".join(hot), " ".join(objects)))


if __name__ == "__main__":
    main()
