"""The least bytes a screen change can be sent in, from the screens before and
after it: a small terminal model (the xterm sequences curses programs send)
gives the cells, and the cost model below prices the change.

Cost model: the changed cells of a row, as runs (a gap of unchanged cells is
bridged when rewriting it costs fewer bytes than a new cursor address), each
run one cursor address (CUP, row;column) and its cells' text, and one SGR
wherever the attributes change, giving only the parameters that differ (0
first when an attribute is turned off). No reset at the end."""
import re
import unicodedata

DEFAULT = (None, None, False, False, False, False)  # fg, bg, bold, underline, blink, reverse


def width(ch):
    return 2 if unicodedata.east_asian_width(ch) in "WF" else 1


class Screen:
    def __init__(self, rows=25, columns=80):
        self.rows, self.columns = rows, columns
        self.cells = [[(" ", DEFAULT) for _ in range(columns)] for _ in range(rows)]
        self.row = self.column = 0
        self.attrs = DEFAULT
        self.pending = b""
        self.wrap = False
        self.top, self.bottom = 0, rows - 1

    def snapshot(self):
        return [list(r) for r in self.cells]

    def sgr(self, params):
        fg, bg, bold, ul, blink, rev = self.attrs
        values = [int(p) if p.isdigit() else 0 for p in params.split(";")] if params else [0]
        i = 0
        while i < len(values):
            v = values[i]
            if v == 0:
                fg, bg, bold, ul, blink, rev = DEFAULT
            elif v == 1: bold = True
            elif v == 4: ul = True
            elif v == 5: blink = True
            elif v == 7: rev = True
            elif v == 22: bold = False
            elif v == 24: ul = False
            elif v == 25: blink = False
            elif v == 27: rev = False
            elif 30 <= v <= 37: fg = v - 30
            elif v == 39: fg = None
            elif 40 <= v <= 47: bg = v - 40
            elif v == 49: bg = None
            elif 90 <= v <= 97: fg = v - 90 + 8
            elif 100 <= v <= 107: bg = v - 100 + 8
            elif v in (38, 48) and i + 2 < len(values) and values[i + 1] == 5:
                if v == 38: fg = 16 + values[i + 2]
                else: bg = 16 + values[i + 2]
                i += 2
            i += 1
        self.attrs = (fg, bg, bold, ul, blink, rev)

    def put(self, ch):
        w = width(ch)
        if self.wrap:
            self.column, self.wrap = 0, False
            self.line_feed()
        if self.column + w > self.columns:
            self.column = 0
            self.line_feed()
        self.cells[self.row][self.column] = (ch, self.attrs)
        if w == 2 and self.column + 1 < self.columns:
            self.cells[self.row][self.column + 1] = ("", self.attrs)
        self.column += w
        if self.column >= self.columns:
            self.column, self.wrap = self.columns - 1, True

    def line_feed(self):
        if self.row == self.bottom:
            del self.cells[self.top]
            self.cells.insert(self.bottom, [(" ", DEFAULT) for _ in range(self.columns)])
        else:
            self.row = min(self.row + 1, self.rows - 1)

    def erase(self, row, start, end):
        for c in range(start, end):
            self.cells[row][c] = (" ", (None, self.attrs[1], False, False, False, False))

    def csi(self, params, final):
        numbers = [int(p) if p.isdigit() else 0 for p in params.lstrip("?>").split(";")] if params else []
        n = numbers[0] if numbers and numbers[0] > 0 else 1
        self.wrap = False
        if params.startswith("?") or params.startswith(">"):
            return
        if final in "Hf":
            r = numbers[0] if numbers and numbers[0] else 1
            c = numbers[1] if len(numbers) > 1 and numbers[1] else 1
            self.row, self.column = min(r, self.rows) - 1, min(c, self.columns) - 1
        elif final == "d": self.row = min(n, self.rows) - 1
        elif final in "G`": self.column = min(n, self.columns) - 1
        elif final == "A": self.row = max(0, self.row - n)
        elif final == "B": self.row = min(self.rows - 1, self.row + n)
        elif final == "C": self.column = min(self.columns - 1, self.column + n)
        elif final == "D": self.column = max(0, self.column - n)
        elif final == "m": self.sgr(params)
        elif final == "K":
            mode = numbers[0] if numbers else 0
            if mode == 0: self.erase(self.row, self.column, self.columns)
            elif mode == 1: self.erase(self.row, 0, self.column + 1)
            else: self.erase(self.row, 0, self.columns)
        elif final == "J":
            mode = numbers[0] if numbers else 0
            if mode == 0:
                self.erase(self.row, self.column, self.columns)
                for r in range(self.row + 1, self.rows): self.erase(r, 0, self.columns)
            elif mode == 1:
                for r in range(0, self.row): self.erase(r, 0, self.columns)
                self.erase(self.row, 0, self.column + 1)
            else:
                for r in range(self.rows): self.erase(r, 0, self.columns)
        elif final == "X": self.erase(self.row, self.column, min(self.columns, self.column + n))
        elif final == "b":
            last = self.cells[self.row][self.column - 1][0] if self.column > 0 else " "
            for _ in range(n): self.put(last or " ")
        elif final == "r":
            self.top = (numbers[0] if numbers and numbers[0] else 1) - 1
            self.bottom = (numbers[1] if len(numbers) > 1 and numbers[1] else self.rows) - 1
            self.row = self.column = 0
        elif final == "@":
            row = self.cells[self.row]
            for _ in range(n):
                row.insert(self.column, (" ", self.attrs))
                row.pop()
        elif final == "P":
            row = self.cells[self.row]
            for _ in range(n):
                row.pop(self.column)
                row.append((" ", self.attrs))

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                m = re.compile(rb"\x1b\[([0-9;?>]*)([@-~])").match(data, i)
                if m:
                    self.csi(m.group(1).decode(), m.group(2).decode())
                    i = m.end()
                    continue
                if i + 1 >= len(data) or (data[i + 1] in b"[()" and i + 2 >= len(data)):
                    self.pending = data[i:]
                    return
                if data[i + 1] in b"()":
                    i += 3
                elif data[i + 1:i + 2] == b"[":
                    self.pending = data[i:]
                    return
                else:
                    i += 2
                continue
            if b == 0x0D:
                self.column, self.wrap = 0, False
            elif b == 0x0A:
                self.wrap = False
                self.line_feed()
            elif b == 0x08:
                self.column, self.wrap = max(0, self.column - 1), False
            elif b < 0x20:
                pass
            else:
                length = 1 if b < 0x80 else 2 if b >= 0xC0 and b < 0xE0 else 3 if b < 0xF0 else 4
                if i + length > len(data):
                    self.pending = data[i:]
                    return
                ch = data[i:i + length].decode("utf-8", errors="replace")
                self.put(ch)
                i += length
                continue
            i += 1


def sgr_cost(before, after):
    """Bytes of the shortest SGR from attributes `before` (None: unknown) to `after`."""
    if before == after:
        return 0
    params = []
    fg, bg, bold, ul, blink, rev = after
    turned_off = before is None or any(b and not a for b, a in zip(before[2:], after[2:])) or \
        (before[0] is not None and fg is None) or (before[1] is not None and bg is None)
    start = DEFAULT if turned_off else before
    if turned_off:
        params.append("0")
    for value, was, code in ((bold, start[2], "1"), (ul, start[3], "4"), (blink, start[4], "5"), (rev, start[5], "7")):
        if value and not was:
            params.append(code)
    if fg != start[0] and fg is not None:
        params.append(str(30 + fg) if fg < 8 else str(90 + fg - 8) if fg < 16 else f"38;5;{fg - 16}")
    if bg != start[1] and bg is not None:
        params.append(str(40 + bg) if bg < 8 else str(100 + bg - 8) if bg < 16 else f"48;5;{bg - 16}")
    return 3 + len(";".join(params))


def minimum_bytes(before, after):
    total = 0
    attrs = None
    for r, (old, new) in enumerate(zip(before, after)):
        changed = [c for c in range(len(new)) if old[c] != new[c]]
        if not changed:
            continue
        runs = []
        for c in changed:
            start = c
            if new[c][0] == "" and c > 0:
                start = c - 1  # the second half of a wide glyph: the glyph starts before it
            if runs:
                gap = new[runs[-1][1]:start]
                gap_bytes = sum(len(ch.encode()) for ch, _ in gap)
                cup = len(f"\x1b[{r + 1};{start + 1}H")
                if start <= runs[-1][1] or gap_bytes < cup:
                    runs[-1][1] = max(runs[-1][1], c + 1)
                    continue
            runs.append([start, c + 1])
        for start, end in runs:
            total += len(f"\x1b[{r + 1};{start + 1}H")
            for ch, a in new[start:end]:
                total += sgr_cost(attrs, a)
                attrs = a
                total += len(ch.encode())
    return total
