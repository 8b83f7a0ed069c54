#!/usr/bin/env python3
"""Finds co_await expressions that brace-initialise an object.

GCC 12 destroys an object that is brace-initialised in the full-expression of
a co_await twice: an aggregate awaiter (`co_await Awaiter{state}`), an
aggregate argument (`co_await f(Options{...})`, `co_await f({a, b})`), a
lambda with captures (`co_await f([p] { ... })`), and an aggregate built
around the result (`Pair p{co_await f(), x};`). The rule checked here is
textual and strict: the statement (or the condition) that holds a co_await
holds no braces. Build such objects as named locals first:
`auto t = f(Options{...}); co_await std::move(t);`.

Usage: check_co_await.py FILE...  Prints file:line for each hit; exits 1 if any.
"""
import re
import sys

KEYWORD = re.compile(r"\bco_await\b")


def digit_separator(text: str, i: int) -> bool:
    """Whether the quote at i sits inside a number (1'000), not after a
    character literal's prefix (u'x', L'x')."""
    k = i
    while k > 0 and (text[k - 1].isalnum() or text[k - 1] == "_"):
        k -= 1
    return k < i and text[k].isdigit()


def strip_comments_and_strings(text: str) -> str:
    """Blanks comments and literals, keeping offsets and newlines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "'" and digit_separator(text, i):
            out.append(c)  # a digit separator, as in 1'000
            i += 1
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else c)
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


BLOCK_BEFORE_WORDS = {"else", "do", "try", "const", "noexcept", "override", "final", "mutable"}


def prev_token(code: str, i: int) -> tuple[str, int]:
    """The token that ends before offset i, and its start."""
    j = i - 1
    while j >= 0 and code[j].isspace():
        j -= 1
    if j < 0:
        return "", 0
    if code[j].isalnum() or code[j] == "_":
        k = j
        while k > 0 and (code[k - 1].isalnum() or code[k - 1] == "_"):
            k -= 1
        return code[k:j + 1], k
    return code[j], j


def matching_open(code: str, close: int) -> int:
    """Offset of the bracket that opens the one closing at `close`, or -1."""
    pairs = {")": "(", "]": "[", "}": "{"}
    stack = [code[close]]
    j = close - 1
    while j >= 0:
        c = code[j]
        if c in pairs:
            stack.append(c)
        elif c in "([{":
            if pairs[stack[-1]] != c:
                return -1
            stack.pop()
            if not stack:
                return j
        j -= 1
    return -1


def brace_kind(code: str, brace: int) -> str:
    """What the `{` at `brace` opens: "block" (a body or compound statement),
    "lambda" (a lambda's body) or "init" (a braced initialiser)."""
    tok, at = prev_token(code, brace)
    if tok in ("", ";", "{", "}", ":") or tok in BLOCK_BEFORE_WORDS:
        return "block"
    if tok == "]":
        return "lambda"
    head = code[max(0, brace - 300):brace]
    if tok == ")" or re.search(r"\)\s*(->\s*[\w:<>,\s]+)$", head):
        # `if (...) {`, a function body, `auto f() -> T {`; or, after a
        # capture list, a lambda's `[x](int y) -> T {`.
        close = at if tok == ")" else head.rindex(")") + max(0, brace - 300)
        open_paren = matching_open(code, close)
        if open_paren < 0:
            return "block"
        before, _ = prev_token(code, open_paren)
        # `if constexpr (...) {` and `noexcept(...) {` open bodies as well.
        return "lambda" if before == "]" else "block"
    return "init"


COND_WORDS = {"if", "while", "for", "switch"}


def statement_has_brace(code: str, at: int, end: int) -> bool:
    """True if the full-expression holding the co_await at [at, end) holds a
    brace-initialised object or a lambda."""
    # Backwards to the start of the statement or condition.
    stop_at_close = False
    j = at - 1
    while j >= 0:
        c = code[j]
        if c in ")]":
            j = matching_open(code, j)
            if j < 0:
                return False
        elif c == "}":
            open_brace = matching_open(code, j)
            if open_brace < 0 or brace_kind(code, open_brace) == "block":
                break
            return True  # a braced temporary or a lambda before the co_await
        elif c == "{":
            if brace_kind(code, j) != "init":
                break  # the co_await sits in a body
            return True  # the co_await is inside a braced initialiser
        elif c == ";":
            break
        elif c in "([":
            tok, _ = prev_token(code, j)
            if tok in COND_WORDS:
                stop_at_close = True
                break
        j -= 1
    # Forwards to the end of the statement or condition.
    depth = 0
    i = end
    while i < len(code):
        c = code[i]
        if c in "([":
            depth += 1
        elif c in ")]":
            depth -= 1
            if depth < 0 and stop_at_close:
                return False
        elif c == "{":
            return True
        elif c == "}" or (c == ";" and depth <= 0):
            return False
        i += 1
    return False


def main(paths: list[str]) -> int:
    hits = []
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except (OSError, UnicodeDecodeError):
            continue
        if "co_await" not in text:
            continue  # the blanking below is the slow part; most files have none
        code = strip_comments_and_strings(text)
        for m in KEYWORD.finditer(code):
            if code[max(0, m.start() - 12):m.start()].rstrip().endswith("operator"):
                continue
            if statement_has_brace(code, m.start(), m.end()):
                line = code.count("\n", 0, m.start()) + 1
                hits.append(f"  {path}:{line}: {text.splitlines()[line - 1].strip()}")
    if hits:
        print("check-style: braces in a co_await statement; GCC 12 destroys a braced "
              "temporary there twice, so name it first (docs/storage.md):")
        print("\n".join(hits))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
