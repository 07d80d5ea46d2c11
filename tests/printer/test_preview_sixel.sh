#!/usr/bin/env bash
# QXW.EXE --preview in a real xterm under Xvfb that draws sixels (as a
# VT340): the preview picks sixel from the terminal's answer by itself, and
# the screenshot of a known page shows its dark blocks of text where the PDF
# of that page, rendered at the size the paper takes on the screen, has
# them (coarse tiles, not pixels). The screenshot is kept in the build
# directory as preview-sixel.png to be looked at.
set -u
program=$(realpath "$1")
build=$(realpath "${2:-.}")
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xterm xwd convert pdftoppm; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 CUPS_SERVER="$work/no-spooler.sock"
cd "$work" || exit 1
# Blocks of different widths with gaps between them: long lines, nothing,
# short lines, half lines.
python3 - <<'PY'
with open("known.txt", "w", encoding="utf-8") as f:
    for i in range(18): f.write("漢字かな交じりの長い行です。" * 6 + "\n")
    f.write("\n" * 14)
    for i in range(12): f.write("短い行\n")
    f.write("\n" * 6)
    for i in range(16): f.write("半分ほどの長さの行" * 3 + "\n")
PY
"$program" -o known.pdf known.txt || { echo "FAIL: no PDF of the known page"; exit 1; }
"$here/../../tools/preview_screenshot.sh" "$work/shot.png" 110x45 "$program" --preview known.txt
status=$?
[ "$status" = 0 ] || { echo "FAIL: no screenshot ($status)"; exit 1; }
cp "$work/shot.png" "$build/preview-sixel.png"
convert "$work/shot.png" -colorspace gray -depth 8 "$work/shot.pgm"
python3 - "$work" <<'PY'
import subprocess, sys
work = sys.argv[1]

def pgm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace() or data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1 if data[at:at + 1] == b"#" else at + 1
        end = at
        while not data[end:end + 1].isspace(): end += 1
        fields.append(data[at:end]); at = end
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[at + 1:at + 1 + w * h]

w, h, shot = pgm(f"{work}/shot.pgm")
bright = [(x, y) for y in range(h) for x in range(w) if shot[y * w + x] > 200]
if not bright:
    sys.exit("FAIL: no paper on the screen (was the picture drawn in symbols?)")
x0, x1 = min(p[0] for p in bright), max(p[0] for p in bright) + 1
y0, y1 = min(p[1] for p in bright), max(p[1] for p in bright) + 1
pw, ph = x1 - x0, y1 - y0
if abs(pw / ph - 210 / 297) > 0.02:
    sys.exit(f"FAIL: the paper on the screen is {pw}x{ph}, not A4's proportions")
subprocess.run(["pdftoppm", "-gray", "-singlefile", "-scale-to-x", str(pw), "-scale-to-y", str(ph),
                f"{work}/known.pdf", f"{work}/pdf"], check=True)
rw, rh, pdf = pgm(f"{work}/pdf.pgm")
across, down = 12, 16

def tiles(pixels, stride, ox, oy):
    out = []
    for ty in range(down):
        for tx in range(across):
            dark = total = 0
            for y in range(oy + ty * ph // down, oy + (ty + 1) * ph // down):
                for x in range(ox + tx * pw // across, ox + (tx + 1) * pw // across):
                    total += 1
                    dark += pixels[y * stride + x] < 180
            out.append(dark / total)
    return out

ours, theirs = tiles(shot, w, x0, y0), tiles(pdf, rw, 0, 0)
picture = lambda t: "\n".join("".join("#" if v > 0.02 else "+" if v > 0 else "." for v in t[r * across:(r + 1) * across])
                              for r in range(down))
differ = sum(1 for a, b in zip(ours, theirs) if max(a, b) > 0.02 and min(a, b) < 0.002)
inked = sum(1 for b in theirs if b > 0.05)
blank = sum(1 for b in theirs if b == 0)
if differ or inked < 10 or blank < 10:
    sys.exit(f"FAIL: {differ} tiles differ ({inked} inked, {blank} blank)\nscreen:\n{picture(ours)}\nPDF:\n{picture(theirs)}")
print(f"paper {pw}x{ph} at {x0},{y0}; tiles agree\n{picture(ours)}")
PY
[ $? = 0 ] || exit 1
echo "PASS: the preview in a sixel terminal shows the page as it prints"
