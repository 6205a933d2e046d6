"""Lays out the generated C++ tables within the project's column limit (.clang-format's 120).

The generators build each table row as one line and pass every line through wrap(). A line that
is too long is broken after a comma: of the commas that end a short enough line, the last one at
the shallowest brace depth. It continues just inside the brace it breaks in, so a row of lists keeps
whole lists on a line where they fit and a long list of values runs on in a block under its first
value. Only whitespace changes: the tokens
stay the same, in the same order.
"""

LIMIT = 120


def _breaks(line):
    """(index after the comma's space, depth, index of the innermost open brace's first value, or
    of the line's first character outside every brace)."""
    result, stack, quoted = [], [len(line) - len(line.lstrip())], False
    for i, c in enumerate(line):
        if c == '"' and (i == 0 or line[i - 1] != "\\"):
            quoted = not quoted
        elif quoted:
            continue
        elif c == "/" and line.startswith("//", i):
            break
        elif c == "{":
            stack.append(i + 2 if line.startswith("{ ", i) else i + 1)
        elif c == "}" and len(stack) > 1:
            stack.pop()
        elif c == "," and line.startswith(", ", i):
            result.append((i + 2, len(stack), stack[-1]))
    return result


def wrap(line, limit=LIMIT):
    """The lines that show line within limit columns, where a comma allows it."""
    segments = [(0, 0)]  # (index in line where a shown line starts, its indentation)

    def column(index):
        start, indent = [s for s in segments if s[0] <= index][-1]
        return indent + index - start

    breaks = _breaks(line)
    while column(len(line)) > limit:
        start = segments[-1][0]
        fitting = [b for b in breaks if b[0] > start and column(b[0] - 1) <= limit]
        if not fitting:
            break
        depth = min(b[1] for b in fitting)
        at, _, first = [b for b in fitting if b[1] == depth][-1]
        segments.append((at, column(first)))
    shown = []
    for (start, indent), end in zip(segments, [s[0] for s in segments[1:]] + [len(line) + 1]):
        shown.append(" " * indent + line[start:end - 1])
    return shown


def wrap_lines(lines, limit=LIMIT):
    """Every line of lines through wrap()."""
    return [piece for line in lines for piece in wrap(line, limit)]
